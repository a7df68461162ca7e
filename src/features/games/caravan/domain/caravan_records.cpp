/*
 * Reads the service's JSON into the game's settings and state, and writes the settings back.
 * CaravanState::fromServer starts from the defaults, hands a nested config to
 * CaravanConfig::fromJson, and gathers names into sets and per-player values into the
 * insertion-ordered maps. Those maps are lists searched from the front, so a key is held once and
 * a lookup costs more as the list grows.
 */
#include "features/games/caravan/domain/caravan_records.h"

#include "features/games/caravan/domain/caravan_json.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrune {

namespace {

using cvjson::Json;

// Clamps to the int range before narrowing, so a value read as 3000000000 becomes 2147483647
// instead of wrapping to a negative number.
int cvConfigInt(const Json& object, const char* key, int fallback) {
  const qint64 v = cvjson::integer(cvjson::member(object, key), fallback);
  return static_cast<int>(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Anything but an object gives an empty map. A null member stays in the map as the text "null", so
// its key still counts as an entry.
CvTextMap cvTextMapOf(const Json& v) {
  CvTextMap out;
  if (!v.is_object()) return out;
  for (auto it = v.begin(); it != v.end(); ++it) {
    out.insert(QString::fromStdString(it.key()), it->is_null() ? QStringLiteral("null") : cvjson::text(*it));
  }
  return out;
}

// The set drops both duplicates and order, so it serves membership tests only; the roster stays a
// list to keep its order.
QSet<QString> cvNameSet(const Json& v) {
  const QStringList names = cvjson::textList(v);
  return QSet<QString>(names.begin(), names.end());
}

}  // namespace

double CvVec::dist(const CvVec& o) const { return std::hypot(x - o.x, y - o.y); }

QString cvStationKind(const QString& id) {
  const qsizetype cut = id.indexOf(QLatin1Char('_'));
  // The position is -1 without an underscore and 0 when the id starts with one, and both keep the
  // whole id: "wood_2" gives "wood", while "_2" stays "_2".
  return cut >= 1 ? id.left(cut) : id;
}

// A repeated key is overwritten in place and keeps its first position: inserting a, b, a leaves a
// before b, with the later value for a.
void CvTextMap::insert(const QString& key, QString value) {
  for (auto& entry : entries_) {
    if (entry.first == key) {
      entry.second = std::move(value);
      return;
    }
  }
  entries_.append({key, std::move(value)});
}

std::optional<QString> CvTextMap::value(const QString& key) const {
  for (const auto& entry : entries_) {
    if (entry.first == key) return entry.second;
  }
  return std::nullopt;
}

void CvCountMap::insert(const QString& key, qint64 value) {
  for (auto& entry : entries_) {
    if (entry.first == key) {
      entry.second = value;
      return;
    }
  }
  entries_.append({key, value});
}

std::optional<qint64> CvCountMap::value(const QString& key) const {
  for (const auto& entry : entries_) {
    if (entry.first == key) return entry.second;
  }
  return std::nullopt;
}

CaravanConfig CaravanConfig::fromJson(const Json& v) {
  CaravanConfig c;
  c.impostors = cvConfigInt(v, "impostors", c.impostors);
  c.killCooldownMs = cvConfigInt(v, "killCooldownMs", c.killCooldownMs);
  c.meetingSec = cvConfigInt(v, "meetingSec", c.meetingSec);
  c.emergencyPerPlayer = cvConfigInt(v, "emergencyPerPlayer", c.emergencyPerPlayer);
  c.sabotageFuseSec = cvConfigInt(v, "sabotageFuseSec", c.sabotageFuseSec);
  c.tasksPerCrew = cvConfigInt(v, "tasksPerCrew", c.tasksPerCrew);
  c.moveSpeed = cvjson::real(cvjson::member(v, "moveSpeed"), c.moveSpeed);
  c.crewVision = cvjson::real(cvjson::member(v, "crewVision"), c.crewVision);
  c.traitorVision = cvjson::real(cvjson::member(v, "traitorVision"), c.traitorVision);
  const Json& anonymous = cvjson::member(v, "anonymousVotes");
  // Only a boolean true switches this on; a value of another kind reads as false.
  c.anonymousVotes = anonymous.is_boolean() && anonymous.get<bool>();
  const Json& confirm = cvjson::member(v, "confirmEjects");
  // The opposite default: only a boolean false switches this off, so a value of another kind reads
  // as true.
  c.confirmEjects = !(confirm.is_boolean() && !confirm.get<bool>());
  c.mapId = cvjson::text(cvjson::member(v, "mapId"));
  return c;
}

Json CaravanConfig::toJson() const {
  // This JSON type keeps insertion order, so the order of the assignments below is the order of
  // the keys written.
  Json out = Json::object();
  out["impostors"] = impostors;
  out["killCooldownMs"] = killCooldownMs;
  out["meetingSec"] = meetingSec;
  out["emergencyPerPlayer"] = emergencyPerPlayer;
  out["sabotageFuseSec"] = sabotageFuseSec;
  out["tasksPerCrew"] = tasksPerCrew;
  out["moveSpeed"] = moveSpeed;
  out["crewVision"] = crewVision;
  out["traitorVision"] = traitorVision;
  out["anonymousVotes"] = anonymousVotes;
  out["confirmEjects"] = confirmEjects;
  out["mapId"] = mapId.toStdString();
  return out;
}

CaravanState CaravanState::fromServer(const Json& snap) {
  CaravanState s;
  s.phase = cvjson::text(cvjson::member(snap, "phase"), s.phase);
  const Json& config = cvjson::member(snap, "config");
  // Without a config object the member defaults stand, such as a meeting of 90 seconds.
  if (config.is_object()) s.config = CaravanConfig::fromJson(config);
  s.roster = cvjson::textList(cvjson::member(snap, "roster"));
  s.joined = cvNameSet(cvjson::member(snap, "joined"));
  s.alive = cvNameSet(cvjson::member(snap, "alive"));
  s.tasksDone = cvjson::numberOrZero(cvjson::member(snap, "tasksDone"));
  s.tasksTotal = cvjson::numberOrZero(cvjson::member(snap, "tasksTotal"));
  const Json& used = cvjson::member(snap, "emergencyUsed");
  if (used.is_object()) {
    for (auto it = used.begin(); it != used.end(); ++it) {
      // A count that is not a number is skipped, so that player has no entry at all rather than a
      // zero.
      if (it->is_number()) s.emergencyUsed.insert(QString::fromStdString(it.key()), cvjson::numberOrZero(*it));
    }
  }
  // sabotageActive() looks at this text alone, not at the deadline read next.
  s.sabotageKind = cvjson::text(cvjson::member(snap, "sabotage"));
  s.sabotageDeadlineMs = cvjson::numberOrZero(cvjson::member(snap, "sabotageEndMs"));
  s.votes = cvTextMapOf(cvjson::member(snap, "votes"));
  s.winner = cvjson::text(cvjson::member(snap, "winner"));
  s.roles = cvTextMapOf(cvjson::member(snap, "roles"));
  s.deadlineMs = cvjson::numberOrZero(cvjson::member(snap, "deadlineMs"));
  s.startInMs = cvjson::numberOrZero(cvjson::member(snap, "startInMs"));
  return s;
}

}  // namespace tavrune
