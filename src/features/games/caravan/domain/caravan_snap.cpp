#include "features/games/caravan/domain/caravan_snap.h"

#include "features/games/caravan/domain/caravan_json.h"

#include <algorithm>

namespace tavrune {

namespace {

using cvjson::Json;

int cvFacing(const Json& v) {
  const qint64 dir = cvjson::integer(v, 0);
  return dir >= 0 && dir <= 3 ? static_cast<int>(dir) : 0;
}

CaravanSnap readCaravanSnap(const Json& frame) {
  CaravanSnap snap;
  snap.map = CaravanMapData::fromJson(cvjson::member(frame, "map"));
  snap.state = CaravanState::fromServer(frame);
  snap.you = cvjson::text(cvjson::member(frame, "you"));
  snap.tasks = cvjson::textList(cvjson::member(frame, "tasks"));
  for (const Json& p : cvjson::arrayOrEmpty(cvjson::member(frame, "players"))) {
    if (!p.is_object()) continue;
    const Json& vented = cvjson::member(p, "vented");
    snap.players.append({cvjson::text(cvjson::member(p, "id")),
                         CvPose{cvjson::real(cvjson::member(p, "x")), cvjson::real(cvjson::member(p, "y")),
                                cvFacing(cvjson::member(p, "dir")), false, vented.is_boolean() && vented.get<bool>()}});
  }
  for (const Json& b : cvjson::arrayOrEmpty(cvjson::member(frame, "bodies"))) {
    if (!b.is_object()) continue;
    snap.bodies.append({QStringLiteral("b%1").arg(snap.bodies.size()),
                        {cvjson::real(cvjson::member(b, "x")), cvjson::real(cvjson::member(b, "y"))}});
  }
  return snap;
}

CaravanFx readCaravanFx(const Json& frame) {
  CaravanFx fx;
  fx.kind = cvjson::text(cvjson::member(frame, "kind"));
  const Json& data = cvjson::member(frame, "data");
  if (!data.is_null() && !data.is_object()) throw cvjson::WrongKind("fx data is not an object");
  const Json& at = cvjson::member(data, "at");
  if (at.is_object()) fx.at = CvVec{cvjson::real(cvjson::member(at, "x")), cvjson::real(cvjson::member(at, "y"))};
  fx.victim = cvjson::text(cvjson::member(data, "victim"));
  fx.who = cvjson::text(cvjson::member(data, "who"));
  fx.role = cvjson::text(cvjson::member(data, "role"));
  return fx;
}

}  // namespace

std::optional<CaravanFrame> readCaravanFrame(const QByteArray& text) {
  const Json frame = Json::parse(text.constBegin(), text.constEnd(), nullptr, /*allow_exceptions=*/false);
  if (!frame.is_object()) return std::nullopt;
  const Json& type = cvjson::member(frame, "t");
  if (!type.is_string()) return std::nullopt;
  try {
    if (type == "snap") return CaravanFrame{readCaravanSnap(frame)};
    if (type == "fx") return CaravanFrame{readCaravanFx(frame)};
  } catch (const std::exception&) {
    // A value of the wrong kind: the whole frame goes, nothing half-applied.
  }
  return std::nullopt;
}

}  // namespace tavrune
