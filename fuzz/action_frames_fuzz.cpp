// A frame of the action games' rooms as their controllers take it: the
// caravan's snapshots and effects read once from the text, their map made
// the active one, and the headball and pool states. A snapshot holds no more
// than a game can, and no map the reader gives holds a coordinate that is not
// finite; either stops the run.
#include "fuzz_target.h"

#include "core/json/json_read.h"
#include "features/games/caravan/domain/caravan_snap.h"
#include "features/games/headball/domain/hb_state.h"
#include "features/games/pool/domain/pool_state.h"

#include <cmath>
#include <cstdlib>

using namespace tavrune;

namespace {

bool finite(const CvVec& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

void checkSnap(const CaravanSnap& snap) {
  if (snap.players.size() > kCvMaxSnapPlayers || snap.bodies.size() > kCvMaxSnapBodies ||
      snap.tasks.size() > kCvMaxSnapTasks) {
    std::abort();
  }
  for (const CvPlayerEntry& p : snap.players) {
    if (!finite(p.pose.at())) std::abort();
  }
  for (const CvBody& b : snap.bodies) {
    if (!finite(b.at)) std::abort();
  }
  if (!snap.map) return;
  const CaravanMapData& m = *snap.map;
  if (m.walls.isEmpty() || m.walls.size() > kCvMaxWalls || m.stations.size() > kCvMaxMapPoints ||
      m.panels.size() > kCvMaxMapPoints || m.vents.size() > kCvMaxMapPoints) {
    std::abort();
  }
  if (!finite(m.spawn) || !finite(m.emergency)) std::abort();
  // A map equals itself: the same map again must never be a new one.
  if (!(m == m)) std::abort();
  const quint64 before = CaravanMap::generation();
  CaravanMap::setActive(m);
  const quint64 set = CaravanMap::generation();
  CaravanMap::setActive(m);
  if (CaravanMap::generation() != set || set < before) std::abort();
}

}  // namespace

TAVRUNE_FUZZ_TARGET(action_frames) {
  const QByteArray text = fuzz::bytesOf(data, size);
  const CaravanFrameRead read = readCaravanFrameOnce(text);
  if (read.frame) {
    if (const auto* snap = std::get_if<CaravanSnap>(&*read.frame)) checkSnap(*snap);
    if (const auto* fx = std::get_if<CaravanFx>(&*read.frame); fx && fx->at && !finite(*fx->at)) std::abort();
  }
  if (const std::optional<QJsonObject> frame = json::parseObject(text)) {
    try {
      (void)HbState::fromJson(*frame);
      (void)PoolState::fromJson(*frame);
    } catch (const std::exception&) {
      // A frame of the wrong kind is refused by its reader's caller.
    }
  }
}
