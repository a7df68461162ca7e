#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace tavrune {

inline constexpr qint64 kAnalyticsSessionTimeoutMs = 30LL * 60 * 1000;

// A version 4 UUID from the system's secure random source, lower-case hex.
QString newAnalyticsId();
// A session ends 30 minutes after its last event (or when there was none).
bool analyticsSessionExpired(std::optional<qint64> lastEventMs, qint64 nowMs);
// "^[a-z][a-z0-9_]{0,39}$"
bool isValidAnalyticsName(const QString& name);
// At most 25 entries with valid names; texts cut to 100 characters;
// integers, reals and booleans kept; every other value skipped.
QJsonObject sanitizeAnalyticsParams(const std::optional<QVariantMap>& params);

struct LaunchTransitions {
  bool update = false;
  bool firstOpen = false;
};
LaunchTransitions analyticsLaunchTransitions(bool firstOpenSent, const QString& lastVersion,
                                             const QString& currentVersion);

}  // namespace tavrune
