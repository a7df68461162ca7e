/*
 * Finds what lies in range of a position, by straight-line distance with the reach itself
 * included. The kill search keeps the nearest candidate, while the task and panel searches stop at
 * the first match in list order.
 */
#include "features/games/caravan/domain/caravan_rules.h"

namespace tavrune {

std::optional<QString> cvKillTarget(const CvVec& from, const QList<CvKillCandidate>& candidates, double reach) {
  std::optional<QString> best;
  // Starting at the reach lets one comparison both limit the range and keep the nearest: with
  // reach 90, distances 80, 95 and 60 end on 60.
  double bestDistance = reach;
  for (const CvKillCandidate& c : candidates) {
    if (!c.eligible) continue;
    const double d = from.dist(c.at);
    // "At most": a later candidate at the same distance wins the tie.
    if (d <= bestDistance) {
      best = c.id;
      bestDistance = d;
    }
  }
  return best;
}

std::optional<QString> cvTaskNear(const CaravanMapData& map, const CvVec& from, const QStringList& tasks,
                                  const QSet<QString>& done, double reach) {
  for (const QString& id : tasks) {
    if (done.contains(id)) continue;
    const auto station = std::find_if(map.stations.begin(), map.stations.end(),
                                      [&](const CvStation& s) { return s.id == id; });
    // A task without a station on this map is passed over and the search goes on.
    if (station == map.stations.end()) continue;
    if (from.dist(station->pos) <= reach) return id;
  }
  return std::nullopt;
}

std::optional<QString> cvPanelNear(const CaravanMapData& map, const CvVec& from, double reach) {
  for (const CvPanel& p : map.panels) {
    if (from.dist(p.pos) <= reach) return p.id;
  }
  return std::nullopt;
}

bool cvAnyWithin(const CvVec& from, const QList<CvVec>& points, double reach) {
  return std::any_of(points.begin(), points.end(), [&](const CvVec& p) { return from.dist(p) <= reach; });
}

}  // namespace tavrune
