// A board drawn from its kept pictures (the ships at their rock's steps, the
// marks' parts that stay put, glints, smoke, spray and flames scaled from
// kept discs, a sinking ship turned from a level copy) looks as one drawn
// shape by shape: off the edges within 5 of 255 a channel (a flame's steep
// middle, smoothly scaled; 14 on a sinking ship's faint deck lines, smoothly
// turned), on them within 32 (a small bright drop's rim).
#include "features/games/battleship/presentation/battleship_board_painter.h"
#include "shared/drawing/image_difference.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace tavrune {
namespace {

constexpr qint64 kBsNow = 1'780'000'000'000;

const QList<BsShip> kBsFleet{{0, 0, 5, true}, {0, 2, 4, false}, {3, 3, 3, true}, {6, 5, 3, false}, {8, 8, 2, true}};

// The carrier sunk at `sunkAt` (its sinking takes 1.6 s), the others hit
// here and there, a shot at each of them; an own board shows its fleet.
BsBoardPicture bsKeptScene(bool enemy, qint64 sunkAt) {
  BsBoard b;
  b.owner = QStringLiteral("bob");
  b.ships = kBsFleet;
  b.shots = QList<QList<int>>(10, QList<int>(10, 0));
  for (int i = 0; i < 40; ++i) b.shots[(i * 7) % 10][(i * 3) % 10] = i % 3 == 0 ? 2 : 1;
  for (const QPoint& c : kBsFleet.first().cells()) b.shots[c.y()][c.x()] = 2;
  b.shots[3][4] = 2;
  b.shots[6][6] = 2;
  b.sunk = {0};
  BsBoardPicture picture;
  picture.board = b;
  picture.enemy = enemy;
  picture.fleet = {5, 4, 3, 3, 2};
  picture.fx = {{BsFxKind::sink, kBsFleet.first().cells(), sunkAt, 0}};
  if (!enemy) {
    picture.ships = kBsFleet;
    picture.showShips = true;
  }
  return picture;
}

// Ships being placed, one of them selected (its glow).
BsBoardPicture bsPlacingScene() {
  BsBoardPicture picture;
  picture.ships = kBsFleet;
  picture.showShips = true;
  picture.selected = 2;
  return picture;
}

QImage bsPainted(const BsBoardPicture& picture, qint64 nowMs, qreal ratio, bool kept) {
  QImage image(QSize(380, 380) * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::black);
  QPainter p(&image);
  // Kept pictures are drawn in place under a turned painter; turned by a
  // ten-millionth of a degree, the board is the same to the last pixel.
  if (!kept) p.rotate(1e-7);
  BattleshipBoardPainter::paint(p, QSizeF(380, 380), picture, nowMs);
  return image;
}

struct BsKeptCase {
  const char* name;
  BsBoardPicture picture;
  qint64 nowMs;
  qreal ratio;
  int offEdges = 5;
};

TEST(BattleshipKeptPicturesTest, LookAsDrawnShapeByShape) {
  const BsKeptCase cases[] = {
      // The fleet afloat, rocking one way and the other, the carrier sunk.
      {"own, rocking", bsKeptScene(false, kBsNow - 60'000), kBsNow, 1},
      {"own, rocking back", bsKeptScene(false, kBsNow - 60'000), kBsNow + 2'100, 1},
      {"own, at 2x", bsKeptScene(false, kBsNow - 60'000), kBsNow + 700, 2},
      // The carrier half way down, its smoke rising.
      {"own, sinking", bsKeptScene(false, kBsNow - 800), kBsNow, 1, 14},
      {"own, sinking at 2x", bsKeptScene(false, kBsNow - 300), kBsNow, 2, 14},
      {"enemy", bsKeptScene(true, kBsNow - 800), kBsNow, 1},
      {"placing, one selected", bsPlacingScene(), kBsNow + 300, 1},
  };
  for (const BsKeptCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage shapes = bsPainted(c.picture, c.nowMs, c.ratio, false);
    const QImage kept = bsPainted(c.picture, c.nowMs, c.ratio, true);
    EXPECT_LE(testing::largestChannelDifferenceOffEdges(shapes, kept, 24), c.offEdges);
    EXPECT_LE(testing::largestChannelDifference(shapes, kept), 32);
  }
}

}  // namespace
}  // namespace tavrune
