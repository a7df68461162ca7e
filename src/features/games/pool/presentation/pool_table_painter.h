#pragma once

#include <QImage>
#include <QSize>
#include <array>
#include <optional>

#include "features/games/pool/domain/pool_aim.h"
#include "features/games/pool/domain/pool_state.h"

class QPainter;

namespace tavrune {

// What the table shows in one frame.
struct PoolTableFrame {
  QList<PoolBall> balls;
  // The aim, while the user may act and drags with the cue ball on the table.
  std::optional<PoolBall> cue;
  double aimAngle = 0;
  double aimPower = 0;
};

// Draws the pool table fitted into a view: the table from a raster made at
// the view size (made again on a resize), the balls from sprites made at
// the view's scale, and the aim with the ghost ball, the paths after the
// contact, the cue stick and the power bar. The canvas never mirrors. The
// frame is put together on a copy of the table on one pool thread and then
// copied in (see paintOnPool): the stick and the aim are shapes tall enough
// that the raster engine would hand each to its pool.
class PoolTablePainter {
 public:
  void paint(QPainter& p, const PoolTableFrame& frame, QSize view);
  // Forgets the raster and the sprites (the view went away).
  void drop();

 private:
  void makeTable(QSize view, qreal ratio);
  void makeSprites(double scale, qreal ratio);
  void drawAim(QPainter& p, const PoolTableFrame& frame);

  // Images, not pixmaps: the frame is put together on a pool thread.
  QImage table_;
  QImage frame_;
  QSize tableFor_;
  qreal tableRatio_ = 0;
  std::array<QImage, 16> sprites_;
  double spritesScale_ = 0;
  qreal spritesRatio_ = 0;
  QImage cueShadow_;
};

// The table in table units (cloth 0..2000 x 0..1000), as the raster holds it.
void paintPoolTable(QPainter& p);
// One ball centred on the origin in table units, with its shadow.
void paintPoolBall(QPainter& p, int id);

}  // namespace tavrune
