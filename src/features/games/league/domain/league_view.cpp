#include "features/games/league/domain/league_view.h"

#include "core/json/json_read.h"

#include <algorithm>

namespace tavrune {

std::optional<QJsonObject> leagueOf(const QJsonObject& reply) {
  const QJsonValue league = reply.value(QStringLiteral("league"));
  if (!league.isObject()) return std::nullopt;
  return league.toObject();
}

int leagueTierIndex(const QJsonObject& league) {
  return int(std::clamp<qint64>(json::toInt(league.value(QStringLiteral("tier"))), 0, 4));
}

LeagueTier leagueTier(int index) {
  static const LeagueTier tiers[] = {
      {QStringLiteral("🥉"), 0xCD7F32}, {QStringLiteral("🥈"), 0xB8C0C8}, {QStringLiteral("🥇"), 0xF0B232},
      {QStringLiteral("💠"), 0x3BC6C6}, {QStringLiteral("💎"), 0x6AA6FF},
  };
  return tiers[std::clamp(index, 0, 4)];
}

int standingRank(const QJsonObject& row, int position) {
  return int(json::intOr(row.value(QStringLiteral("rank")), position + 1));
}

LeagueZone standingZone(int rank, int rows, int promote, int relegate) {
  if (rank <= promote) return LeagueZone::promotion;
  if (rank > rows - relegate) return LeagueZone::relegation;
  return LeagueZone::none;
}

LeagueOutcome lastWeekOutcome(const QJsonObject& lastResult) {
  if (json::isTrue(lastResult.value(QStringLiteral("promoted")))) return LeagueOutcome::promoted;
  if (json::isTrue(lastResult.value(QStringLiteral("relegated")))) return LeagueOutcome::relegated;
  return LeagueOutcome::stayed;
}

}  // namespace tavrune
