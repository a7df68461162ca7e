#include "features/games/gamestats/domain/game_stats_lines.h"

#include "core/json/json_read.h"

#include <algorithm>

namespace tavrune {

namespace {

constexpr int kStreakShownFrom = 3;

}  // namespace

QString statsStreakText(const QJsonObject& row) {
  const QJsonValue streak = row.value(QStringLiteral("streak"));
  if (!json::present(streak)) return {};
  const qint64 n = json::toInt(streak);
  return n >= kStreakShownFrom ? QStringLiteral("🔥") + QString::number(n) : QString();
}

QString leaderboardPlaceMark(int place) {
  switch (place) {
    case 1:
      return QStringLiteral("🥇");
    case 2:
      return QStringLiteral("🥈");
    case 3:
      return QStringLiteral("🥉");
    default:
      return QString::number(place);
  }
}

int achievementProgress(const QJsonObject& achievement) {
  return int(json::intOr(achievement.value(QStringLiteral("progress")), 0));
}

int achievementThreshold(const QJsonObject& achievement) {
  return int(json::intOr(achievement.value(QStringLiteral("threshold")), 1));
}

double achievementFill(const QJsonObject& achievement) {
  const int threshold = achievementThreshold(achievement);
  if (threshold <= 0) return 0.0;
  return std::clamp(double(achievementProgress(achievement)) / threshold, 0.0, 1.0);
}

QString achievementsTitle(const QString& title, const QList<QJsonObject>& achievements) {
  if (achievements.isEmpty()) return title;
  const auto earned = std::count_if(achievements.cbegin(), achievements.cend(), [](const QJsonObject& a) {
    return json::isTrue(a.value(QStringLiteral("earned")));
  });
  return title + QStringLiteral("  ") + QString::number(earned) + QLatin1Char('/') + QString::number(achievements.size());
}

}  // namespace tavrune
