#pragma once

#include "features/games/caravan/domain/caravan_map.h"

#include <functional>

namespace tavrune {

// The reach of each action, inclusive, in world units. The service allows a
// little slack on top for positions that moved between two frames.
inline constexpr double kCvKillReach = 90;
inline constexpr double kCvReportReach = 130;
inline constexpr double kCvEmergencyReach = 110;
inline constexpr double kCvTaskReach = 80;
inline constexpr double kCvFixReach = 90;
inline constexpr double kCvVentReach = 70;
// A kill this close to the own player flashes the page red.
inline constexpr double kCvKillFlashReach = 400;
// The own prediction gives way to the service's position beyond this.
inline constexpr double kCvDriftLimit = 140;
// Crew sight under a lights sabotage.
inline constexpr double kCvLightsFactor = 0.42;

// One candidate of a kill: its id, where it stands, and whether it may be
// killed at all (alive, not vented, not oneself).
struct CvKillCandidate {
  QString id;
  CvVec at;
  bool eligible = true;
};

// The nearest eligible candidate within the kill reach; on a tie the later
// one in the list.
std::optional<QString> cvKillTarget(const CvVec& from, const QList<CvKillCandidate>& candidates,
                                    double reach = kCvKillReach);

// The first of `tasks`, in their order, not in `done`, whose station is on
// `map` within reach of `from`.
std::optional<QString> cvTaskNear(const CaravanMapData& map, const CvVec& from, const QStringList& tasks,
                                  const QSet<QString>& done, double reach = kCvTaskReach);

// The first panel in list order within reach.
std::optional<QString> cvPanelNear(const CaravanMapData& map, const CvVec& from, double reach = kCvFixReach);

// Some point of `points` within reach.
bool cvAnyWithin(const CvVec& from, const QList<CvVec>& points, double reach);

}  // namespace tavrune
