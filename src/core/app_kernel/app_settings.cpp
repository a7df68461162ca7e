/*
 * Answers questions about the static settings that need more than reading one field: how the
 * push-to-talk binding is shown, and which presence applies after idle time. touch() stamps the
 * last activity, lastActivity() reads that stamp, and effectivePresence() measures the idle time
 * from it. resetForTesting() names the fields one by one, so a field added to the class needs its
 * own line there.
 */
#include "core/app_kernel/app_settings.h"

#include "core/time/clock.h"

namespace tavrune {

namespace {

// Five minutes. The comparison is strict, so at exactly 300000 ms the user still counts as online.
constexpr qint64 kIdleAfterMs = 300'000;

// Codes without a name show their hexadecimal value: 32 gives "Mouse (0x20)".
QString mouseButtonLabel(int code) {
  switch (code) {
    case 4: return QStringLiteral("Mouse3 (Orta)");
    case 8: return QStringLiteral("Mouse4 (Geri)");
    case 16: return QStringLiteral("Mouse5 (İleri)");
    default: return QStringLiteral("Mouse (0x") + QString::number(code, 16) + QLatin1Char(')');
  }
}

}  // namespace

bool AppSettings::pttBound() { return !pttKeys.isEmpty() || pttMouse.has_value(); }

// A stored label wins, then the mouse button, then the keys. Two keys of which only the first has
// a name read like "Ctrl + ?"; with nothing bound the text is empty.
QString AppSettings::pttKeyLabel() {
  if (!pttLabel.isEmpty()) return pttLabel;
  if (pttMouse) return mouseButtonLabel(*pttMouse);
  QStringList labels;
  for (qint64 code : pttKeys) {
    const QString label = keyLabelLookup ? keyLabelLookup(code) : QString();
    labels.append(label.isEmpty() ? QStringLiteral("?") : label);
  }
  return labels.join(QStringLiteral(" + "));
}

// Only "online" can turn into "idle"; a presence chosen by hand is returned untouched, and being
// in voice counts as activity.
QString AppSettings::effectivePresence() {
  if (presence != QLatin1String("online")) return presence;
  if (inVoice) return presence;
  const qint64 idleMs = Clock::instance().nowMs() - lastActivity().toMSecsSinceEpoch();
  return idleMs > kIdleAfterMs ? QStringLiteral("idle") : QStringLiteral("online");
}

void AppSettings::touch() { lastActivity_ = Clock::instance().now(); }

QDateTime AppSettings::lastActivity() {
  // Idle time counts from the first look when no input has been seen yet.
  if (!lastActivity_) lastActivity_ = Clock::instance().now();
  return *lastActivity_;
}

void AppSettings::resetForTesting() {
  darkTheme = true;
  compact = false;
  accent = kDefaultAccent;
  reduceMotion = false;
  textScale = 1.0;
  presence = QStringLiteral("online");
  ptt = false;
  pttKeys.clear();
  pttMouse.reset();
  pttLabel.clear();
  noise = true;
  hideScreenCursor = true;
  screenShareQuality = QStringLiteral("auto");
  voiceSounds = true;
  shareActivity = false;
  gameOverlay = false;
  desktopPointer = true;
  analyticsEnabled = true;
  mmAdultConfirmed = false;
  notifSound = true;
  joinSound.clear();
  leaveSound.clear();
  noiseHigh = false;
  echo = true;
  // The list holds pointers so that the fields themselves are cleared, not copies of them.
  for (QString* s : {&micId, &micLabel, &spkId, &spkLabel, &camId, &camLabel}) s->clear();

  for (OrderedMap<QString>* m : {&keybinds, &drafts, &serverFolder, &userNotes, &customEmoji}) m->clear();
  userVolume.clear();
  screenAudioVolume.clear();
  mutedUsers.clear();
  pendingNotes.clear();
  collapsedCategories.clear();

  notifLevels.clear();
  notifMutedUntil.clear();
  notifSuppressEveryone.clear();
  notifKeywords.clear();
  pendingNotifMigration.clear();

  micList.clear();
  spkList.clear();
  selectedMic.reset();
  selectedSpeaker.reset();
  selectedCamera.reset();

  inVoice = false;
  premium = false;
  guildStickers.clear();
  guildSounds.clear();
  keyLabelLookup = nullptr;
  lastActivity_.reset();
}

}  // namespace tavrune
