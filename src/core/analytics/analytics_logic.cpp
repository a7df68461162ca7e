/*
 * Holds the analytics rules that need no stored state, from making ids to filtering parameters and
 * comparing launches. Times and versions come in as arguments, so apart from the random ids the
 * same input gives the same result; Analytics keeps the state and acts on the answers.
 */
#include "core/analytics/analytics_logic.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <array>
#include <cstring>

namespace tavrune {

QString newAnalyticsId() {
  std::array<quint32, 4> words{};
  QRandomGenerator::system()->fillRange(words.data(), static_cast<qsizetype>(words.size()));
  std::array<unsigned char, 16> b{};
  std::memcpy(b.data(), words.data(), b.size());
  // Sets the version 4 and variant bits of a random UUID: 0xab in byte 6 becomes 0x4b, and 0xff in
  // byte 8 becomes 0xbf.
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
  QString hex;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) hex += QLatin1Char('-');
    hex += QStringLiteral("%1").arg(b[i], 2, 16, QLatin1Char('0'));
  }
  return hex;
}

// Having no earlier event counts as expired, and so does a gap of exactly the timeout.
bool analyticsSessionExpired(std::optional<qint64> lastEventMs, qint64 nowMs) {
  return !lastEventMs || nowMs - *lastEventMs >= kAnalyticsSessionTimeoutMs;
}

bool isValidAnalyticsName(const QString& name) {
  static const QRegularExpression re(QStringLiteral("^[a-z][a-z0-9_]{0,39}$"));
  return re.match(name).hasMatch();
}

QJsonObject sanitizeAnalyticsParams(const std::optional<QVariantMap>& params) {
  QJsonObject out;
  if (!params) return out;
  for (auto it = params->constBegin(); it != params->constEnd(); ++it) {
    // Only kept entries count towards the 25. The map is sorted by key, so past the limit the
    // later keys are lost.
    if (out.size() >= 25) break;
    if (!isValidAnalyticsName(it.key())) continue;
    const QVariant& v = it.value();
    switch (v.metaType().id()) {
      case QMetaType::QString:
        out.insert(it.key(), v.toString().left(100));
        break;
      case QMetaType::Bool:
        out.insert(it.key(), v.toBool());
        break;
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::LongLong:
      case QMetaType::ULongLong:
        out.insert(it.key(), v.toLongLong());
        break;
      case QMetaType::Double:
      case QMetaType::Float:
        out.insert(it.key(), v.toDouble());
        break;
      default:
        break;
    }
  }
  return out;
}

LaunchTransitions analyticsLaunchTransitions(bool firstOpenSent, const QString& lastVersion,
                                             const QString& currentVersion) {
  // Any differing version counts as an update, a lower one too. An empty last version does not, as
  // there is nothing to compare with.
  return LaunchTransitions{!lastVersion.isEmpty() && lastVersion != currentVersion, !firstOpenSent};
}

}  // namespace tavrune
