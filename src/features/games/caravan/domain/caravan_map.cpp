#include "features/games/caravan/domain/caravan_map.h"

#include "features/games/caravan/domain/caravan_json.h"

#include <algorithm>
#include <cmath>

namespace tavrune {

namespace {

using cvjson::Json;

constexpr double kCvEmergencyReachOnMap = 110;
constexpr double kCvVentReachOnMap = 70;

CvVec cvPointOf(const Json& v) {
  if (!v.is_object()) return {};
  return {cvjson::real(cvjson::member(v, "x")), cvjson::real(cvjson::member(v, "y"))};
}

Json cvPointJson(const CvVec& p) { return Json{{"x", p.x}, {"y", p.y}}; }

CaravanMapData cvBuildCamp() {
  CaravanMapData m;
  m.spawn = {1200, 1000};
  m.emergency = {1200, 1000};
  m.walls = {
      {0, 0, 2400, 40},      {0, 1560, 2400, 40},   {0, 0, 40, 1600},      {2360, 0, 40, 1600},
      {600, 300, 40, 300},   {300, 560, 300, 40},   {1760, 300, 40, 300},  {1800, 560, 300, 40},
      {600, 1000, 40, 300},  {300, 1000, 300, 40},  {1760, 1000, 40, 300}, {1800, 1000, 300, 40},
      {1120, 720, 160, 160}, {760, 760, 90, 90},    {1550, 760, 90, 90},
  };
  const auto station = [](const char* id, double x, double y) {
    const QString name = QString::fromLatin1(id);
    return CvStation{name, {x, y}, cvStationKind(name)};
  };
  m.stations = {station("wires_nw", 200, 200),   station("crank_ne", 2180, 200),  station("sort_sw", 200, 1400),
                station("aim_se", 2180, 1400),   station("wires_mid", 1200, 420), station("crank_mid", 1200, 1180)};
  m.panels = {{QStringLiteral("panel_w"), {120, 800}}, {QStringLiteral("panel_e"), {2280, 800}}};
  m.vents = {{0, {420, 420}, {1}}, {1, {1980, 1180}, {0}}, {2, {1980, 420}, {3}}, {3, {420, 1180}, {2}}};
  return m;
}

CaravanMapData& cvActiveMapSlot() {
  static CaravanMapData active = CaravanMapData::camp();
  return active;
}

bool cvFinite(const CvVec& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Every coordinate a map holds is a number: a NaN would never equal itself,
// and an infinity puts a wall everywhere.
bool cvAllFinite(const CaravanMapData& m) {
  if (!cvFinite(m.spawn) || !cvFinite(m.emergency)) return false;
  for (const CvRect& w : m.walls) {
    if (!std::isfinite(w.x) || !std::isfinite(w.y) || !std::isfinite(w.w) || !std::isfinite(w.h)) return false;
  }
  for (const CvStation& st : m.stations) {
    if (!cvFinite(st.pos)) return false;
  }
  for (const CvPanel& p : m.panels) {
    if (!cvFinite(p.pos)) return false;
  }
  for (const CvVent& vent : m.vents) {
    if (!cvFinite(vent.pos)) return false;
  }
  return true;
}

}  // namespace

std::optional<CaravanMapData> CaravanMapData::fromJson(const Json& v) {
  if (!v.is_object()) return std::nullopt;
  CaravanMapData m;
  m.walls.clear();
  for (const Json& w : cvjson::arrayOrEmpty(cvjson::member(v, "walls"))) {
    if (m.walls.size() == kCvMaxWalls) break;
    if (!w.is_object()) continue;
    m.walls.append({cvjson::real(cvjson::member(w, "x")), cvjson::real(cvjson::member(w, "y")),
                    cvjson::real(cvjson::member(w, "w")), cvjson::real(cvjson::member(w, "h"))});
  }
  if (m.walls.isEmpty()) return std::nullopt;
  for (const Json& s : cvjson::arrayOrEmpty(cvjson::member(v, "stations"))) {
    if (m.stations.size() == kCvMaxMapPoints) break;
    if (!s.is_object()) continue;
    const QString id = cvjson::text(cvjson::member(s, "id"));
    m.stations.append({id, cvPointOf(cvjson::member(s, "pos")), cvStationKind(id)});
  }
  for (const Json& p : cvjson::arrayOrEmpty(cvjson::member(v, "panels"))) {
    if (m.panels.size() == kCvMaxMapPoints) break;
    if (!p.is_object()) continue;
    m.panels.append({cvjson::text(cvjson::member(p, "id")), cvPointOf(cvjson::member(p, "pos"))});
  }
  for (const Json& vent : cvjson::arrayOrEmpty(cvjson::member(v, "vents"))) {
    if (m.vents.size() == kCvMaxMapPoints) break;
    if (!vent.is_object()) continue;
    CvVent out{static_cast<int>(std::clamp<qint64>(cvjson::integer(cvjson::member(vent, "id")), -1'000'000, 1'000'000)),
               cvPointOf(cvjson::member(vent, "pos")),
               {}};
    for (const Json& link : cvjson::arrayOrEmpty(cvjson::member(vent, "links"))) {
      if (out.links.size() == kCvMaxMapPoints) break;
      out.links.append(static_cast<int>(std::clamp<qint64>(cvjson::integer(link), -1'000'000, 1'000'000)));
    }
    m.vents.append(out);
  }
  m.id = cvjson::text(cvjson::member(v, "id"), QStringLiteral("camp"));
  m.theme = cvjson::text(cvjson::member(v, "theme"), QStringLiteral("camp"));
  m.spawn = cvPointOf(cvjson::member(v, "spawn"));
  m.emergency = cvPointOf(cvjson::member(v, "emergency"));
  if (!cvAllFinite(m)) return std::nullopt;
  return m;
}

const CaravanMapData& CaravanMapData::camp() {
  static const CaravanMapData camp = cvBuildCamp();
  return camp;
}

Json CaravanMapData::toJson() const {
  Json walls = Json::array();
  for (const CvRect& w : this->walls) walls.push_back(Json{{"x", w.x}, {"y", w.y}, {"w", w.w}, {"h", w.h}});
  Json stations = Json::array();
  for (const CvStation& s : this->stations) stations.push_back(Json{{"id", s.id.toStdString()}, {"pos", cvPointJson(s.pos)}});
  Json panels = Json::array();
  for (const CvPanel& p : this->panels) panels.push_back(Json{{"id", p.id.toStdString()}, {"pos", cvPointJson(p.pos)}});
  Json vents = Json::array();
  for (const CvVent& v : this->vents) {
    Json links = Json::array();
    for (int l : v.links) links.push_back(l);
    vents.push_back(Json{{"id", v.id}, {"pos", cvPointJson(v.pos)}, {"links", links}});
  }
  return Json{{"id", id.toStdString()}, {"theme", theme.toStdString()}, {"spawn", cvPointJson(spawn)},
              {"emergency", cvPointJson(emergency)}, {"walls", walls}, {"stations", stations},
              {"panels", panels}, {"vents", vents}};
}

bool cvBlocked(const CaravanMapData& map, double x, double y) {
  constexpr double r = kCvPlayerRadius;
  return std::any_of(map.walls.begin(), map.walls.end(), [&](const CvRect& w) {
    return w.x - r <= x && x <= w.x + w.w + r && w.y - r <= y && y <= w.y + w.h + r;
  });
}

CvVec cvClampWorld(const CvVec& p) {
  return {std::clamp(p.x, kCvPlayerRadius, kCvWorldW - kCvPlayerRadius),
          std::clamp(p.y, kCvPlayerRadius, kCvWorldH - kCvPlayerRadius)};
}

CvVec cvResolve(const CaravanMapData& map, const CvVec& from, const CvVec& to) {
  const CvVec t = cvClampWorld(to);
  if (!cvBlocked(map, t.x, t.y)) return t;
  if (!cvBlocked(map, t.x, from.y)) return {t.x, from.y};
  if (!cvBlocked(map, from.x, t.y)) return {from.x, t.y};
  return from;
}

bool cvNearEmergency(const CaravanMapData& map, const CvVec& p) {
  return p.dist(map.emergency) <= kCvEmergencyReachOnMap;
}

std::optional<CvVent> cvVentNear(const CaravanMapData& map, const CvVec& p) {
  for (const CvVent& v : map.vents) {
    if (p.dist(v.pos) <= kCvVentReachOnMap) return v;
  }
  return std::nullopt;
}

const CaravanMapData& CaravanMap::active() { return cvActiveMapSlot(); }

namespace {

quint64& cvActiveGenerationSlot() {
  static quint64 generation = 1;
  return generation;
}

}  // namespace

void CaravanMap::setActive(CaravanMapData map) {
  // Snapshots repeat the map; only a map that differs is a new one.
  if (map == cvActiveMapSlot()) return;
  cvActiveMapSlot() = std::move(map);
  ++cvActiveGenerationSlot();
}

quint64 CaravanMap::generation() { return cvActiveGenerationSlot(); }

const QList<CvZone>& campZones() {
  static const QList<CvZone> zones = {
      {40, 40, 640, 600, QStringLiteral("PAZAR"), 0x12FF9A4D, {340, 520}},
      {1760, 40, 2360, 600, QStringLiteral("AHIR"), 0x10E8C060, {2060, 520}},
      {40, 1000, 640, 1560, QStringLiteral("AMBAR"), 0x0E6FA0D8, {340, 1080}},
      {1760, 1000, 2360, 1560, QString::fromUtf8("ATÖLYE"), 0x14FF6A3C, {2060, 1080}},
      {640, 560, 1760, 1040, QStringLiteral("MEYDAN"), 0x0EFFC978, {1200, 618}},
  };
  return zones;
}

}  // namespace tavrune
