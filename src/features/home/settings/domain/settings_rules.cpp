/*
 * Holds the small rules and fixed choice lists behind the settings screens, as functions without
 * side effects. Inputs are left unchanged and results are returned as new values, while the choice
 * lists are built once and shared by reference.
 */
#include "features/home/settings/domain/settings_rules.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace tavrune {

// 75 gives "01:15"; hours do not wrap, so 1440 gives "24:00".
QString hhmm(int minutes) {
  return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

bool isPlausibleEmail(const QString& trimmed) {
  if (trimmed.count(QLatin1Char('@')) != 1) return false;
  for (const QChar c : trimmed) {
    if (c.isSpace()) return false;
  }
  const qsizetype at = trimmed.indexOf(QLatin1Char('@'));
  if (at < 1) return false;
  const QString domain = trimmed.mid(at + 1);
  for (qsizetype i = 1; i + 1 < domain.size(); ++i) {
    if (domain.at(i) == QLatin1Char('.')) return true;
  }
  return false;
}

// None means nothing was added: the text was blank, the list full, or the word present in another
// case. The word keeps its typed case when stored.
std::optional<QStringList> withKeyword(const QStringList& keywords, const QString& text) {
  const QString word = text.trimmed();
  if (word.isEmpty() || keywords.size() >= kMaxNotifKeywords) return std::nullopt;
  const QString lower = word.toLower();
  for (const QString& k : keywords) {
    if (k.toLower() == lower) return std::nullopt;
  }
  QStringList next = keywords;
  next.append(word);
  return next;
}

const QStringList& profileColorChoices() {
  static const QStringList colors{"#12B6A6", "#57F287", "#FEE75C", "#EB459E",
                                  "#ED4245", "#9b59b6", "#e67e22", "#1abc9c"};
  return colors;
}

const QStringList& connectionTypes() {
  static const QStringList types{"github", "steam", "twitter", "youtube", "twitch",
                                 "spotify", "instagram", "reddit", "website"};
  return types;
}

const QStringList& settingsPresenceChoices() {
  static const QStringList values{"online", "idle", "dnd", "invisible"};
  return values;
}

const QStringList& shortcutActions() {
  static const QStringList actions{"mute", "deafen", "video", "screenshare", "disconnect", "noise"};
  return actions;
}

const QStringList& screenShareQualities() {
  static const QStringList values{"auto", "low", "medium", "high"};
  return values;
}

// The first device with a given id wins, and the order is kept.
QList<MediaDevice> uniqueDevices(const QList<MediaDevice>& devices) {
  QList<MediaDevice> out;
  QSet<QString> seen;
  for (const MediaDevice& d : devices) {
    if (seen.contains(d.deviceId)) continue;
    seen.insert(d.deviceId);
    out.append(d);
  }
  return out;
}

// Maps a scale to the nearest of the evenly spaced stops, 0 to kTextScaleSteps. Values outside the
// range land on an end stop.
int textScaleStop(double scale) {
  const double clamped = std::clamp(scale, kTextScaleMin, kTextScaleMax);
  return int(std::lround((clamped - kTextScaleMin) / (kTextScaleMax - kTextScaleMin) * kTextScaleSteps));
}

// The inverse of textScaleStop for scales that lie exactly on a stop; others come back snapped.
double textScaleAtStop(int stop) {
  const int s = std::clamp(stop, 0, kTextScaleSteps);
  return kTextScaleMin + (kTextScaleMax - kTextScaleMin) * s / kTextScaleSteps;
}

QString textScalePercent(double scale) { return QString::number(std::lround(scale * 100)) + QLatin1Char('%'); }

}  // namespace tavrune
