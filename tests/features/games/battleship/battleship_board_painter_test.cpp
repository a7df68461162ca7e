// The board painter's process-wide text cache stays bounded however many
// sizes are drawn, and a picture with a service's hostile counts still paints
// (bench/battleship_hostile_bench.cpp times it).
#include "features/games/battleship/presentation/battleship_board_painter.h"
#include "features/games/battleship/presentation/battleship_paint_kit.h"

#include <QImage>
#include <QPainter>
#include <QThreadPool>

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

// A word is laid out once for every colour it fades through: each drawing
// still shows the colour it was asked for, not the first one laid out.
TEST(BattleshipBoardPainterTest, AWordLaidOutOnceDrawsInEachColourAskedFor) {
  BattleshipBoardPainter::clearCaches();
  const auto strongest = [](QColor colour) {
    QImage canvas(200, 80, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    bspaint::drawText(p, QStringLiteral("HIT"), colour, 40, QPointF(100, 40), bspaint::TextAnchor::centre);
    p.end();
    QRgb best = 0;
    for (int y = 0; y < canvas.height(); ++y) {
      for (int x = 0; x < canvas.width(); ++x) {
        if (qAlpha(canvas.pixel(x, y)) > qAlpha(best)) best = canvas.pixel(x, y);
      }
    }
    return QColor::fromRgba(best);
  };
  const int before = BattleshipBoardPainter::textCacheSize();
  const QColor red = strongest(QColor(255, 0, 0));
  const QColor blue = strongest(QColor(0, 0, 255));
  const QColor faded = strongest(QColor(0, 0, 255, 100));
  EXPECT_EQ(BattleshipBoardPainter::textCacheSize(), before + 1);
  EXPECT_GT(red.red(), 200);
  EXPECT_LT(red.blue(), 50);
  EXPECT_GT(blue.blue(), 200);
  EXPECT_LT(blue.red(), 50);
  EXPECT_LE(faded.alpha(), 101);
  EXPECT_GT(faded.alpha(), 60);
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
  canvas.fill(Qt::transparent);
  QPainter p(&canvas);
  BattleshipBoardPainter::paint(p, QSizeF(300, 300), picture, 1'780'000'000'100);
  p.end();
  // The board is drawn over the whole square, its middle included.
  EXPECT_GT(qAlpha(canvas.pixel(150, 150)), 0);
  EXPECT_GT(qAlpha(canvas.pixel(10, 10)), 0);
}

// The layers are drawn on the application's pool, with texts laid out on
// its threads: threads that retire take theirs with them, and the next frame
// is drawn alike on new ones.
TEST(BattleshipBoardPainterTest, DrawsAlikeAfterThePoolThreadsRetire) {
  const qint64 now = 1'780'000'000'000;
  BsBoard board;
  board.owner = QStringLiteral("bob");
  board.shots = QList<QList<int>>(10, QList<int>(10, 0));
  board.shots[4][4] = 2;
  board.shots[1][7] = 1;
  BsBoardPicture picture;
  picture.board = board;
  picture.enemy = true;
  // A hit and a miss with their words over them.
  picture.fx = {BsFx{BsFxKind::hit, {QPoint(4, 4)}, now - 300, -1}, BsFx{BsFxKind::miss, {QPoint(7, 1)}, now - 500, -1}};
  const auto frame = [&] {
    QImage canvas(380, 380, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::black);
    QPainter p(&canvas);
    BattleshipBoardPainter::paint(p, QSizeF(380, 380), picture, now);
    return canvas;
  };
  const QImage first = frame();
  QThreadPool* pool = QThreadPool::globalInstance();
  ASSERT_TRUE(pool->waitForDone(5000));  // every pool thread has ended
  EXPECT_EQ(frame(), first);
}

}  // namespace
}  // namespace tavrune
