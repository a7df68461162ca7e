#pragma once

#include "features/games/caravan/domain/caravan_records.h"

#include <QtGlobal>

#include <optional>

namespace tavrune {

// Every map lives in the same world; a player is a disc of this radius for
// every wall and border test.
inline constexpr double kCvWorldW = 2400;
inline constexpr double kCvWorldH = 1600;
inline constexpr double kCvPlayerRadius = 26;

// What a map from the service may hold; the rest of each list is cut. The
// built-in maps hold a few dozen of each.
inline constexpr int kCvMaxWalls = 512;
inline constexpr int kCvMaxMapPoints = 64;

struct CaravanMapData {
  QString id = QStringLiteral("camp");
  QString theme = QStringLiteral("camp");
  CvVec spawn;
  CvVec emergency;
  QList<CvRect> walls;
  QList<CvStation> stations;
  QList<CvPanel> panels;
  QList<CvVent> vents;

  // None for a value that is not an object, yields no wall or holds a
  // coordinate that is not finite; throws nlohmann::json::exception for a
  // wall or point field of the wrong kind.
  static std::optional<CaravanMapData> fromJson(const nlohmann::ordered_json& v);
  bool operator==(const CaravanMapData& o) const = default;
  // The built-in camp.
  static const CaravanMapData& camp();
  nlohmann::ordered_json toJson() const;
};

// Geometry on one map, shared by the client's prediction and the service's
// checks so both draw the same walls.
bool cvBlocked(const CaravanMapData& map, double x, double y);
// Where a step from `from` towards `to` ends: clamped to the world, then
// sliding along walls, x before y.
CvVec cvResolve(const CaravanMapData& map, const CvVec& from, const CvVec& to);
CvVec cvClampWorld(const CvVec& p);
bool cvNearEmergency(const CaravanMapData& map, const CvVec& p);
std::optional<CvVent> cvVentNear(const CaravanMapData& map, const CvVec& p);

// The process-wide active map: the camp until a snapshot brings another,
// replaced whole and never set back.
class CaravanMap {
 public:
  static const CaravanMapData& active();
  static void setActive(CaravanMapData map);
  // Counts the maps that replaced the active one (same id or not), so a
  // drawing of the map knows when it is stale.
  static quint64 generation();

  static const QList<CvRect>& walls() { return active().walls; }
  static const QList<CvStation>& stations() { return active().stations; }
  static const QList<CvPanel>& panels() { return active().panels; }
  static const QList<CvVent>& vents() { return active().vents; }
  static CvVec emergencyButton() { return active().emergency; }
  static const QString& activeId() { return active().id; }
  static const QString& activeTheme() { return active().theme; }

  static bool nearEmergency(const CvVec& p) { return cvNearEmergency(active(), p); }
  static std::optional<CvVent> ventNear(const CvVec& p) { return cvVentNear(active(), p); }
  static bool blocked(double x, double y) { return cvBlocked(active(), x, y); }
  static CvVec resolve(const CvVec& from, const CvVec& to) { return cvResolve(active(), from, to); }
};

// A painted zone of the camp, drawn for every map.
struct CvZone {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  QString label;
  quint32 tint = 0;  // ARGB
  CvVec labelAt;
};
const QList<CvZone>& campZones();

}  // namespace tavrune
