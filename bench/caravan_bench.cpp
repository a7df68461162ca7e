#include <benchmark/benchmark.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "core/time/clock.h"
#include "features/games/caravan/domain/caravan_snap.h"
#include "support/caravan_room.h"

namespace {

// A ten-player room in play, as the stand-in service runs it.
std::unique_ptr<tavrune::testing::CaravanRoomRules> cvBenchRoom() {
  auto room = std::make_unique<tavrune::testing::CaravanRoomRules>(
      tavrune::testing::GameRoomEnv{"vc", std::make_shared<QRandomGenerator>(7)}, 0);
  for (int i = 0; i < 10; ++i) {
    room->apply(QStringLiteral("player_with_a_long_name_%1").arg(i), QJsonObject{{"op", "join"}});
  }
  room->apply(QStringLiteral("player_with_a_long_name_0"), QJsonObject{{"op", "start"}});
  return room;
}

// One snapshot of ten players as a client gets it, read whole. Goal: under 0.5 ms.
void BM_CaravanTenPlayerSnapshotDecode(benchmark::State& state) {
  tavrune::ScopedVirtualClock clock;
  auto room = cvBenchRoom();
  clock->advance(tavrune::testing::CaravanRoomRules::kStartDelayMs);
  room->deadlinePassed();
  QJsonObject view = room->view(QStringLiteral("player_with_a_long_name_1"));
  view.insert(QStringLiteral("t"), QStringLiteral("snap"));
  const QByteArray text = QJsonDocument(view).toJson(QJsonDocument::Compact);
  for (auto _ : state) benchmark::DoNotOptimize(tavrune::readCaravanFrame(text));
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_CaravanTenPlayerSnapshotDecode)->Unit(benchmark::kMicrosecond);

// The service's fan-out: each of ten players' own snapshot. Goal: under 2 ms.
void BM_CaravanServerTenWayFanOut(benchmark::State& state) {
  tavrune::ScopedVirtualClock clock;
  auto room = cvBenchRoom();
  clock->advance(tavrune::testing::CaravanRoomRules::kStartDelayMs);
  room->deadlinePassed();
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) {
      const QJsonObject v = room->view(QStringLiteral("player_with_a_long_name_%1").arg(i));
      benchmark::DoNotOptimize(QJsonDocument(v).toJson(QJsonDocument::Compact));
    }
  }
}
BENCHMARK(BM_CaravanServerTenWayFanOut)->Unit(benchmark::kMicrosecond);

}  // namespace

// --- The world view ---

#include <QPainter>

#include "features/games/caravan/presentation/caravan_game.h"
#include "features/games/caravan/presentation/controllers/caravan_controller.h"
#include "features/games/caravan/presentation/world/caravan_world_painting.h"
#include "support/fake_service.h"
#include "support/voice_session_as.h"

namespace {

// A frame in play at 1400x900 on the given map: ten walkers in sight, six
// kill effects under way, the fog and the vignette. Goal: under 4 ms.
void cvBenchWorldFrame(benchmark::State& state, const tavrune::CaravanMapData& map) {
  tavrune::ScopedVirtualClock clock;
  tavrune::testing::FakeService service;
  auto voice = tavrune::testing::voiceSessionAs(service, QStringLiteral("p0"));
  tavrune::CaravanController c(*voice, "vc", [] { return std::optional<QString>("t"); });
  tavrune::CaravanMap::setActive(map);
  QString players;
  QString alive;
  for (int i = 0; i < 10; ++i) {
    players += QStringLiteral(R"(%1{"id":"p%2","x":%3,"y":%4,"dir":%5})")
                   .arg(i ? "," : "")
                   .arg(i)
                   .arg(1000 + 40 * i)
                   .arg(700 + 30 * (i % 4))
                   .arg(i % 4);
    alive += QStringLiteral(R"(%1"p%2")").arg(i ? "," : "").arg(i);
  }
  c.socket().handleFrame(QStringLiteral(R"({"t":"snap","phase":"lobby","alive":[%1],"players":[%2]})").arg(alive, players));
  c.socket().handleFrame(QStringLiteral(R"({"t":"snap","phase":"play","alive":[%1],"you":"crew","players":[%2],)"
                                        R"("bodies":[{"x":1100,"y":760}]})")
                             .arg(alive, players));
  for (int k = 0; k < 6; ++k) {
    c.socket().handleFrame(QStringLiteral(R"({"t":"fx","kind":"kill","data":{"at":{"x":%1,"y":740},"victim":"v%2"}})")
                               .arg(1050 + 30 * k)
                               .arg(k));
    clock->advance(150);
  }
  tavrune::CaravanGame game(c);
  c.myPos = {1200, 760};
  game.update(1.0 / 60);
  QImage target(1400, 900, QImage::Format_RGB32);
  {
    QPainter p(&target);
    game.render(p, QSizeF(1400, 900), 0);  // records the world once
  }
  for (auto _ : state) {
    game.update(1.0 / 60);
    QPainter p(&target);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(target.rect(), game.backgroundColor());
    game.render(p, QSizeF(1400, 900), 0);
  }
  state.counters["recordings"] = game.world().recordings();
  tavrune::CaravanMap::setActive(tavrune::CaravanMapData::camp());
}

void BM_CaravanWorldFrameCamp(benchmark::State& state) { cvBenchWorldFrame(state, tavrune::CaravanMapData::camp()); }
BENCHMARK(BM_CaravanWorldFrameCamp)->Unit(benchmark::kMillisecond);

void BM_CaravanWorldFrameBazaar(benchmark::State& state) {
  cvBenchWorldFrame(state, tavrune::testing::caravanBazaarMap());
}
BENCHMARK(BM_CaravanWorldFrameBazaar)->Unit(benchmark::kMillisecond);

// Painting a map's world once, at 1x and 2x (done once per map, not per frame).
void BM_CaravanWorldRecord(benchmark::State& state) {
  const qreal ratio = static_cast<qreal>(state.range(0));
  const tavrune::CaravanMapData& map =
      state.range(1) ? tavrune::testing::caravanBazaarMap() : tavrune::CaravanMapData::camp();
  for (auto _ : state) benchmark::DoNotOptimize(tavrune::cvRecordWorld(map, ratio));
}
BENCHMARK(BM_CaravanWorldRecord)->Args({1, 0})->Args({2, 0})->Args({1, 1})->Args({2, 1})->Unit(benchmark::kMillisecond);

}  // namespace
