// One frame of the headball field at 1400x900: both players (one kicking),
// the ball with its full trail, and two goal bursts of confetti in the air.
#include "features/games/headball/domain/headball_game.h"
#include "features/games/headball/domain/headball_match.h"
#include "features/games/headball/presentation/headball_scene.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

struct HbBenchMatch final : tavrune::HeadballMatch {
  tavrune::HbState state;
  const tavrune::HbState& hbState() const override { return state; }
  int myIndex() const override { return 0; }
  void setMove(int) override {}
  void jump() override {}
  void kick() override {}
};

void BM_HeadballFrame(benchmark::State& state) {
  HbBenchMatch match;
  match.state.phase = QStringLiteral("play");
  match.state.players = {tavrune::HbPlayer{"ana", 420, 520, 1, false}, tavrune::HbPlayer{"bo", 980, 600, -1, true}};
  tavrune::HeadballGame game(match, 3);
  game.update(1.0 / 60);
  // The ball flies across, and two goals burst.
  for (int i = 0; i < 12; ++i) {
    match.state.ballX = 300 + 60 * i;
    match.state.ballY = 200 + 20 * i;
    if (i == 4) match.state.scores = {1, 0};
    if (i == 8) match.state.scores = {1, 1};
    game.update(1.0 / 60);
  }
  game.requestKick();
  tavrune::HeadballScene scene;
  QImage screen(1400, 900, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter p(&screen);
    scene.paint(p, game, screen.size());
  }
  state.counters["confetti"] = static_cast<double>(game.confetti().size());
}
// CPU of every thread: the raster engine hands large fills to its pool.
BENCHMARK(BM_HeadballFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
