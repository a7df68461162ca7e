// One frame of the battleship play body: both boards at the 380-pixel cap
// with every layer (sea, grid, fleet, marks, effects in flight, radar,
// reticle, frame) drawn into a 1400x900 screen.
#include "collected_stretch.h"
#include "features/games/battleship/presentation/battleship_board_painter.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

tavrune::BsBoard bsBenchBoard(const QString& owner, const QList<tavrune::BsShip>& ships) {
  tavrune::BsBoard b;
  b.owner = owner;
  b.ships = ships;
  b.shots = QList<QList<int>>(10, QList<int>(10, 0));
  for (int i = 0; i < 40; ++i) b.shots[(i * 7) % 10][(i * 3) % 10] = i % 3 == 0 ? 2 : 1;
  for (const QPoint& c : ships.first().cells()) b.shots[c.y()][c.x()] = 2;
  b.sunk = {0};
  return b;
}

void BM_BattleshipPlayBodyFrame(benchmark::State& state) {
  const QList<tavrune::BsShip> fleet{{0, 0, 5, true}, {0, 2, 4, false}, {3, 3, 3, true},
                                     {6, 5, 3, false}, {8, 8, 2, true}};
  const qint64 now = 1'780'000'000'000;
  const QList<tavrune::BsFx> fx{{tavrune::BsFxKind::hit, {QPoint(4, 4)}, now - 300, -1},
                                {tavrune::BsFxKind::miss, {QPoint(7, 1)}, now - 500, -1},
                                {tavrune::BsFxKind::sink, fleet.first().cells(), now - 900, 0}};
  tavrune::BsBoardPicture enemy;
  enemy.board = bsBenchBoard(QStringLiteral("bob"), fleet);
  enemy.enemy = true;
  enemy.fx = fx;
  enemy.fleet = {5, 4, 3, 3, 2};
  enemy.lastX = 4;
  enemy.lastY = 4;
  enemy.hover = QPoint(2, 7);
  tavrune::BsBoardPicture own = enemy;
  own.enemy = false;
  own.hover.reset();
  own.ships = fleet;
  own.showShips = true;
  QImage screen(1400, 900, QImage::Format_ARGB32_Premultiplied);
  const auto frame = [&](qint64 t) {
    QPainter p(&screen);
    p.translate(510, 40);
    tavrune::BattleshipBoardPainter::paint(p, QSizeF(380, 380), enemy, t);
    p.translate(0, 420);
    tavrune::BattleshipBoardPainter::paint(p, QSizeF(380, 380), own, t);
  };
  // The first frame (pictures kept, texts laid out) is left out.
  frame(now);
  int n = 0;
  const tavrune::bench::CollectedStretch collected;
  for (auto _ : state) {
    // The next frame, effects moved on by 16 ms; after 60 frames they start
    // over, so every frame has all three in flight (the sinking's smoke
    // lasts some 2.6 s, a run holds hundreds of frames).
    frame(now + 16 * (n++ % 60));
  }
}
// CPU of every thread: the raster engine hands large fills to its pool.
BENCHMARK(BM_BattleshipPlayBodyFrame)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Apply(tavrune::bench::fixedIterations);

}  // namespace
