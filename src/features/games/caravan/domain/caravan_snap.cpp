/*
 * Parses one received text frame into a snapshot or an effect. readCaravanFrameOnce checks the "t"
 * tag and passes the frame to the matching reader, which fills a temporary and returns it whole.
 * Within lists, entries that are not objects or have no finite place are dropped one by one, while
 * an exception gives up the frame. readCaravanFrame is the same path for callers that need only
 * the result.
 */
#include "features/games/caravan/domain/caravan_snap.h"

#include "features/games/caravan/domain/caravan_json.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrune {

namespace {

using cvjson::Json;

// The facing as the service wrote it: a code the painter does not know is
// drawn facing down there, not lost here.
int cvFacing(const Json& v) {
  const qint64 dir = cvjson::integer(v, 0);
  return static_cast<int>(std::clamp<qint64>(dir, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

CaravanSnap readCaravanSnap(const Json& frame) {
  CaravanSnap snap;
  snap.map = CaravanMapData::fromJson(cvjson::member(frame, "map"));
  snap.state = CaravanState::fromServer(frame);
  snap.you = cvjson::text(cvjson::member(frame, "you"));
  snap.tasks = cvjson::textList(cvjson::member(frame, "tasks"));
  if (snap.tasks.size() > kCvMaxSnapTasks) snap.tasks.resize(kCvMaxSnapTasks);
  for (const Json& p : cvjson::arrayOrEmpty(cvjson::member(frame, "players"))) {
    // The limit counts accepted entries, so skipped ones take no place from those after them.
    if (snap.players.size() == kCvMaxSnapPlayers) break;
    if (!p.is_object()) continue;
    const Json& vented = cvjson::member(p, "vented");
    const double x = cvjson::real(cvjson::member(p, "x"));
    const double y = cvjson::real(cvjson::member(p, "y"));
    // Nowhere is no place to stand or to compare a drift with.
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    snap.players.append({cvjson::text(cvjson::member(p, "id")),
                         CvPose{x, y, cvFacing(cvjson::member(p, "dir")), false, vented.is_boolean() && vented.get<bool>()}});
  }
  for (const Json& b : cvjson::arrayOrEmpty(cvjson::member(frame, "bodies"))) {
    if (snap.bodies.size() == kCvMaxSnapBodies) break;
    if (!b.is_object()) continue;
    const CvVec at{cvjson::real(cvjson::member(b, "x")), cvjson::real(cvjson::member(b, "y"))};
    if (!std::isfinite(at.x) || !std::isfinite(at.y)) continue;
    // The size before the append is the number in the id: if the second of three bodies is
    // dropped, the third becomes "b1".
    snap.bodies.append({QStringLiteral("b%1").arg(snap.bodies.size()), at});
  }
  return snap;
}

CaravanFx readCaravanFx(const Json& frame) {
  CaravanFx fx;
  fx.kind = cvjson::text(cvjson::member(frame, "kind"));
  const Json& data = cvjson::member(frame, "data");
  // Null passes as an effect without data; any other value that is not an object, such as an
  // array, gives up the whole frame.
  if (!data.is_null() && !data.is_object()) throw cvjson::WrongKind("fx data is not an object");
  const Json& at = cvjson::member(data, "at");
  if (at.is_object()) {
    const CvVec where{cvjson::real(cvjson::member(at, "x")), cvjson::real(cvjson::member(at, "y"))};
    // A place that is not finite leaves `at` empty, and the rest of the effect is still read.
    if (std::isfinite(where.x) && std::isfinite(where.y)) fx.at = where;
  }
  fx.victim = cvjson::text(cvjson::member(data, "victim"));
  fx.who = cvjson::text(cvjson::member(data, "who"));
  fx.role = cvjson::text(cvjson::member(data, "role"));
  return fx;
}

}  // namespace

std::optional<CaravanFrame> readCaravanFrame(const QByteArray& text) { return readCaravanFrameOnce(text).frame; }

CaravanFrameRead readCaravanFrameOnce(QByteArrayView text) {
  CaravanFrameRead read;
  // With exceptions off, broken text yields a discarded value, which is not an object, so the next
  // check returns with isCaravan false.
  const Json frame = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (!frame.is_object()) return read;
  const Json& type = cvjson::member(frame, "t");
  if (!type.is_string() || (type != "snap" && type != "fx")) return read;
  // Set before the readers run, so a frame that fails in them is still reported as a caravan frame
  // with its type, only without content.
  read.isCaravan = true;
  read.type = QByteArray::fromStdString(type.get<std::string>());
  try {
    if (type == "snap") {
      read.frame = CaravanFrame{readCaravanSnap(frame)};
    } else {
      read.frame = CaravanFrame{readCaravanFx(frame)};
    }
  } catch (const std::exception&) {
    // A value of the wrong kind: the whole frame goes, nothing half-applied.
  }
  return read;
}

}  // namespace tavrune
