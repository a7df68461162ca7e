// One frame of the pool table at 1400x900: sixteen balls, the aim with its
// ghost ball and paths, the cue stick and the power bar.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "features/games/pool/presentation/pool_table_painter.h"

namespace {

void BM_PoolFrame(benchmark::State& state) {
  tavrune::PoolTableFrame frame;
  for (int id = 0; id < 16; ++id) {
    frame.balls.append(tavrune::PoolBall{id, 300.0 + 100 * id, 200.0 + 37 * ((id * 7) % 17), false});
  }
  frame.cue = frame.balls.first();
  frame.aimAngle = 0.35;
  frame.aimPower = 0.7;
  tavrune::PoolTablePainter painter;
  QImage screen(1400, 900, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter p(&screen);
    painter.paint(p, frame, screen.size());
  }
}
// CPU of every thread: the raster engine hands large fills to its pool.
BENCHMARK(BM_PoolFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
