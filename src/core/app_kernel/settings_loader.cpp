/*
 * Fills AppSettings and the current language from a store in one pass, without writing to the
 * store. A Reader supplies defaults for plain keys, and small helpers handle those that need
 * checking, splitting or converting. Fields are assigned afresh, except notifLevels and
 * pendingNotifMigration, to which the old mute lists are added.
 */
#include "core/app_kernel/settings_loader.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/key_value_list.h"
#include "core/app_kernel/l10n.h"
#include "core/app_kernel/preferences_store.h"

#include <algorithm>

namespace tavrune {

namespace {

// Keeps only a reference, so the store must outlive it. flag(), text() and list() fill in a
// default, while integer() and real() pass on none, so that callers can tell a missing number from
// a stored one.
class Reader {
 public:
  explicit Reader(const PreferencesStore& store) : store_(store) {}

  bool flag(const char* key, bool fallback) const { return store_.getBool(QLatin1String(key)).value_or(fallback); }
  QString text(const char* key, const QString& fallback = {}) const {
    return store_.getString(QLatin1String(key)).value_or(fallback);
  }
  QStringList list(const char* key) const { return store_.getStringList(QLatin1String(key)).value_or(QStringList{}); }
  std::optional<qint64> integer(const char* key) const { return store_.getInt(QLatin1String(key)); }
  std::optional<double> real(const char* key) const { return store_.getDouble(QLatin1String(key)); }

 private:
  const PreferencesStore& store_;
};

quint32 readAccent(const Reader& r) {
  const std::optional<qint64> stored = r.integer("accent");
  if (!stored) return kDefaultAccent;
  // The preset is widened to 64 bits rather than the stored number cut to 32; otherwise 2^32 + p
  // would pass for preset p.
  const bool preset = std::any_of(kAccentPresets.begin(), kAccentPresets.end(),
                                  [&](quint32 p) { return static_cast<qint64>(p) == *stored; });
  return preset ? static_cast<quint32>(*stored) : kDefaultAccent;
}

QList<qint64> readPttKeys(const Reader& r) {
  const QString stored = r.text("ptt_keys");
  QList<qint64> keys;
  // "ptt_key" holds a single number and counts only while "ptt_keys" is missing, mistyped or
  // empty.
  if (stored.isEmpty()) {
    if (auto legacy = r.integer("ptt_key")) keys.append(*legacy);
    return keys;
  }
  for (const QString& piece : stored.split(QLatin1Char(','))) {
    bool ok = false;
    const qint64 code = piece.trimmed().toLongLong(&ok);
    // Pieces that are not whole numbers are skipped: "65, x,66" gives 65 and 66. A text of only
    // such pieces gives an empty list, without a look at "ptt_key".
    if (ok) keys.append(code);
  }
  return keys;
}

void setFrom(OrderedSet& set, const QStringList& entries) {
  // Clearing first makes a repeated load replace the set, not extend it. Repeated entries keep
  // their first place: a, b, a loads as a, b.
  set.clear();
  for (const QString& e : entries) set.insert(e);
}

// Old versions kept per-kind mute lists; they become level "nothing" here and
// are queued for the home shell to save to the service.
void migrateLegacyMutes(const Reader& r) {
  struct Legacy {
    const char* key;
    const char* kind;
  };
  for (const Legacy& legacy : {Legacy{"mutedGuilds", "guild"}, Legacy{"mutedChannels", "channel"},
                               Legacy{"mutedDMs", "dm"}}) {
    const QString kind = QLatin1String(legacy.kind);
    for (const QString& entry : r.list(legacy.key)) {
      // Only "dm" ids are lowered; the others stay as stored. The scope key and the queued pair
      // below both use this form.
      const QString id = kind == QLatin1String("dm") ? entry.toLower() : entry;
      AppSettings::notifLevels.insert(AppSettings::scopeKey(kind, id), QStringLiteral("nothing"));
      AppSettings::pendingNotifMigration.append({kind, id});
    }
  }
}

}  // namespace

void loadAppSettings(const PreferencesStore& store) {
  using S = AppSettings;
  const Reader r(store);

  L10n::restoreLang(r.text("lang", L10n::deviceLanguage()));
  S::darkTheme = r.flag("darkTheme", true);
  S::compact = r.flag("compact", false);
  S::accent = readAccent(r);
  S::reduceMotion = r.flag("reduceMotion", false);
  // Keeps the scale within 0.85 to 1.3: a stored 3.0 loads as 1.3, a missing value as 1.0.
  S::textScale = std::clamp(r.real("textScale").value_or(1.0), 0.85, 1.3);
  S::presence = r.text("presence", QStringLiteral("online"));
  S::ptt = r.flag("ptt", false);
  S::pttKeys = readPttKeys(r);
  const std::optional<qint64> mouse = r.integer("ptt_mouse");
  // None is kept as none, so a stored 0 stays distinct from no value.
  S::pttMouse = mouse ? std::optional<int>(static_cast<int>(*mouse)) : std::nullopt;
  S::pttLabel = r.text("ptt_label");
  S::noise = r.flag("noise", true);
  S::hideScreenCursor = r.flag("hideScreenCursor", true);
  S::screenShareQuality = r.text("screenShareQuality", QStringLiteral("auto"));
  S::voiceSounds = r.flag("voiceSounds", true);
  S::shareActivity = r.flag("shareActivity", false);
  S::gameOverlay = r.flag("gameOverlay", false);
  S::desktopPointer = r.flag("desktopPointer", true);
  S::analyticsEnabled = r.flag("analyticsEnabled", true);
  S::mmAdultConfirmed = r.flag("mmAdultConfirmed", false);
  S::notifSound = r.flag("notifSound", true);
  S::joinSound = r.text("joinSound");
  S::leaveSound = r.text("leaveSound");
  S::noiseHigh = r.flag("noiseHigh", false);
  S::echo = r.flag("echo", true);
  migrateLegacyMutes(r);
  S::serverFolder = kv::decode(r.list("serverFolders"));
  S::userVolume = kv::decodeVolumes(r.list("userVolume"));
  setFrom(S::mutedUsers, r.list("mutedUsers"));
  S::screenAudioVolume = kv::decodeVolumes(r.list("screenAudioVolume"));
  S::userNotes = kv::decode(r.list("userNotes"));
  setFrom(S::pendingNotes, r.list("pendingNotes"));
  S::keybinds = kv::decode(r.list("keybinds"));
  setFrom(S::collapsedCategories, r.list("collapsedCategories"));
  S::drafts = kv::decode(r.list("drafts"));
  // In these six fields an empty text means that nothing is stored; Prefs::saveDevices() relies on
  // the same meaning when it writes them back.
  S::micId = r.text("micId");
  S::micLabel = r.text("micLabel");
  S::spkId = r.text("spkId");
  S::spkLabel = r.text("spkLabel");
  S::camId = r.text("camId");
  S::camLabel = r.text("camLabel");
}

}  // namespace tavrune
