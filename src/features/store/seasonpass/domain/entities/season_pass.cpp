/*
 * Reads the season ladder from JSON and works out how much of a tier's need is met.
 */
#include "features/store/seasonpass/domain/entities/season_pass.h"

#include "core/json/json_read.h"

#include <algorithm>

namespace tavrune {

SeasonTier SeasonTier::fromJson(const QJsonObject& json) {
  SeasonTier t;
  t.tier = json::numberInt(json.value(QStringLiteral("tier")));
  t.points = json::numberInt(json.value(QStringLiteral("points")));
  t.rewardCoins = json::numberInt(json.value(QStringLiteral("rewardCoins")));
  t.reached = json::isTrue(json.value(QStringLiteral("reached")));
  t.claimed = json::isTrue(json.value(QStringLiteral("claimed")));
  return t;
}

SeasonPass SeasonPass::fromJson(const QJsonObject& json) {
  SeasonPass s;
  s.points = json::numberInt(json.value(QStringLiteral("points")));
  // Tiers keep the order of the reply; nothing is sorted here.
  for (const QJsonObject& tier : json::objects(json.value(QStringLiteral("tiers")))) s.tiers.append(SeasonTier::fromJson(tier));
  return s;
}

double seasonTierFraction(qint64 points, qint64 needed) {
  // Also keeps zero out of the division below.
  if (needed <= 0) return 1.0;
  // 25 of 100 gives 0.25, 150 of 100 stops at 1.0 and -10 gives 0.0.
  return std::clamp(double(points) / double(needed), 0.0, 1.0);
}

}  // namespace tavrune
