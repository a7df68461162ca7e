#pragma once

#include <QImage>
#include <QPointF>
#include <QSize>
#include <array>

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

// The kick's swing at share `t` (0..1) of its time: the ease-out curve
// through (0, 0), (0.58, 1).
double headballSwingEase(double t);

// Draws the match as the game object shows it: the stadium, the freeze wash,
// goals, both players, the ball with its trail, confetti and a vignette. The
// stadium with its goals (once as it is, once under the kick-off wash) and
// the vignette's two darkened ends are kept as rasters at the view's size and
// made again only when that size changes.
class HeadballScene {
 public:
  void paint(QPainter& p, const HeadballGame& game, QSize view);
  // The raster goes (the view is hidden for good); the next paint makes it again.
  void release() {
    backdrop_ = QImage();
    frozenBackdrop_ = QImage();
    frame_ = QImage();
    vignette_ = {};
  }
  bool hasBackdrop() const { return !backdrop_.isNull(); }

 private:
  struct Strip {
    QPointF at;
    QImage picture;
  };

  void ensureBackdrop(QSize view, const HeadballFit& fit);
  void makeVignette(const HeadballFit& fit);

  // Images, not pixmaps: each frame is put together on a pool thread.
  QImage backdrop_;
  QImage frozenBackdrop_;
  QImage frame_;
  std::array<Strip, 2> vignette_;
  QSize backdropFor_;
};

}  // namespace tavrune
