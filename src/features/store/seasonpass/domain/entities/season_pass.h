#pragma once

#include <QJsonObject>
#include <QList>

namespace tavrune {

// One step of the season ladder. The service decides whether it is reached
// and whether its coins were taken; the client only shows it.
struct SeasonTier {
  qint64 tier = 0;
  qint64 points = 0;  // needed
  qint64 rewardCoins = 0;
  bool reached = false;
  bool claimed = false;

  bool operator==(const SeasonTier&) const = default;
  static SeasonTier fromJson(const QJsonObject& json);
};

struct SeasonPass {
  qint64 points = 0;
  QList<SeasonTier> tiers;  // display order

  bool operator==(const SeasonPass&) const = default;
  // Numbers are read truncated (0 when not a number); a "tiers" that is not a
  // list, and items that are not objects, give no tiers.
  static SeasonPass fromJson(const QJsonObject& json);
};

// How far `points` go towards a tier needing `needed`, within 0..1; a tier
// that needs nothing is full.
double seasonTierFraction(qint64 points, qint64 needed);

}  // namespace tavrune
