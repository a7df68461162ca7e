// One paint of a battleship board whose picture carries a service's hostile
// counts: a 40x40 shot grid, 500 ships of a billion cells, 100,000 fleet
// entries. What is drawn is bounded by the grid, ten ships of ten cells and
// ten tally pills, so it costs about what an ordinary board does.
#include "features/games/battleship/presentation/battleship_board_painter.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

void BM_BattleshipHostileCountsPaint(benchmark::State& state) {
  tavrune::BsBoardPicture picture;
  tavrune::BsBoard board;
  board.owner = QStringLiteral("x");
  board.shots = QList<QList<int>>(40, QList<int>(40, 2));
  board.sunk = QList<int>(1000, 0);
  picture.board = board;
  picture.ships = QList<tavrune::BsShip>(500, tavrune::BsShip{0, 0, 1 << 30, true});
  picture.showShips = true;
  picture.fleet = QList<int>(100000, 1 << 30);
  picture.fx = {tavrune::BsFx{tavrune::BsFxKind::sink, {}, 1'780'000'000'000, 0}};
  picture.selected = 3;
  QImage canvas(300, 300, QImage::Format_ARGB32_Premultiplied);
  qint64 t = 1'780'000'000'100;
  for (auto _ : state) {
    QPainter p(&canvas);
    tavrune::BattleshipBoardPainter::paint(p, QSizeF(300, 300), picture, t);
    t += 16;
  }
}
// CPU of every thread: the painter draws its layers on the pool.
BENCHMARK(BM_BattleshipHostileCountsPaint)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
