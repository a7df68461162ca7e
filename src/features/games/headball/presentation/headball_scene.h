#pragma once

#include <QPixmap>
#include <QPointF>
#include <QSize>

class QPainter;

namespace tavrune {

class HeadballGame;

// Where the 1400 x 720 world sits in a view of `w` x `h`: the world's middle
// on the view's centre line and world y -20..660 centred, at 96 % of the
// tighter fit.
struct HeadballFit {
  QPointF offset;
  double scale = 1;
};
HeadballFit headballFit(double w, double h);

// Draws the match as the game object shows it: the stadium, the freeze wash,
// goals, both players, the ball with its trail, confetti and a vignette. The
// stadium is kept as one raster at the view's size and made again only when
// that size changes.
class HeadballScene {
 public:
  void paint(QPainter& p, const HeadballGame& game, QSize view);
  // The raster goes (the view is hidden for good); the next paint makes it again.
  void release() { backdrop_ = QPixmap(); }
  bool hasBackdrop() const { return !backdrop_.isNull(); }

 private:
  void ensureBackdrop(QSize view, const HeadballFit& fit);

  QPixmap backdrop_;
  QSize backdropFor_;
};

}  // namespace tavrune
