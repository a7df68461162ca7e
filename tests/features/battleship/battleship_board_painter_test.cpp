// The board painter's process-wide text cache stays bounded however many
// sizes are drawn, and a picture with a service's hostile counts paints in
// bounded time.
#include "features/battleship/presentation/battleship_board_painter.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace tavrune {
namespace {

TEST(BattleshipBoardPainterTest, TheTextCacheStaysWithin256) {
  BattleshipBoardPainter::clearCaches();
  QImage canvas(400, 400, QImage::Format_ARGB32_Premultiplied);
  int largest = 0;
  for (int side = 220; side < 400; side += 8) {
    QPainter p(&canvas);
    BattleshipBoardPainter::paint(p, QSizeF(side, side), BsBoardPicture{}, 1'780'000'000'000);
    p.end();
    largest = std::max(largest, BattleshipBoardPainter::textCacheSize());
  }
  // Enough sizes to reach the bound, and none past it.
  EXPECT_EQ(largest, 256);
  EXPECT_EQ(BattleshipBoardPainter::textCacheSize(), 256);
}

TEST(BattleshipBoardPainterTest, HostileCountsStillPaint) {
  BsBoardPicture picture;
  BsBoard board;
  board.owner = QStringLiteral("x");
  board.shots = QList<QList<int>>(40, QList<int>(40, 2));
  board.sunk = QList<int>(1000, 0);
  picture.board = board;
  picture.ships = QList<BsShip>(500, BsShip{0, 0, 1 << 30, true});
  picture.showShips = true;
  picture.fleet = QList<int>(100000, 1 << 30);
  picture.fx = {BsFx{BsFxKind::sink, {}, 1'780'000'000'000, 0}};
  picture.selected = 3;
  QImage canvas(300, 300, QImage::Format_ARGB32_Premultiplied);
  QElapsedTimer timer;
  timer.start();
  QPainter p(&canvas);
  BattleshipBoardPainter::paint(p, QSizeF(300, 300), picture, 1'780'000'000'100);
  p.end();
  // Bounded by the grid, ten ships of ten cells and ten tally pills.
  EXPECT_LT(timer.elapsed(), 2000);
}

}  // namespace
}  // namespace tavrune
