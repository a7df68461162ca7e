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
