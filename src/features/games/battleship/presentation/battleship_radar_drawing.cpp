// The radar pass of a board to fire at: a sweep turning round the board's
// middle, its edge a bright line and a faint wedge trailing it.
#include "features/games/battleship/presentation/battleship_paint_kit.h"

#include <QtMath>

namespace tavrune::bspaint {

namespace {

constexpr qreal kBsWedgeAngle = 0.55;  // rad behind the edge
constexpr qreal kBsWedgeOpacity = 0.09;
// The wedge fades over fewer levels of alpha (23) than it has pixels across:
// it is filled as slices of one level each, as a gradient's own pixels step,
// and a slice costs a plain fill where a conical gradient costs an arc
// tangent a pixel.
constexpr int kBsWedgeSlices = 23;

}  // namespace

void radarPass(const Frame& f) {
  QPainter& p = f.p;
  const qreal theta = std::fmod(0.8 * f.t, 2 * M_PI);
  // Past the board's corners: only the wedge's sides show, and a slice's
  // straight outer side lies within a hundredth of a pixel of the arc.
  const qreal r = 0.78 * std::max(f.w, f.h);
  p.save();
  p.translate(f.w / 2, f.h / 2);
  p.rotate(qRadiansToDegrees(theta));
  p.setPen(Qt::NoPen);
  // Slice k, at -angle k/n to -angle (k+1)/n (above the edge on screen), has
  // the opacity of its middle.
  const auto rim = [&](int k) {
    const qreal a = -kBsWedgeAngle * k / kBsWedgeSlices;
    return QPointF(r * std::cos(a), r * std::sin(a));
  };
  // Without antialiasing the slices tile the wedge, where blended twice
  // along their shared sides they would show seams (and long thin
  // antialiased slices cost more than the gradient did); its leading side
  // lies under the edge's line.
  p.setRenderHint(QPainter::Antialiasing, false);
  QPointF outer = rim(0);
  for (int k = 0; k < kBsWedgeSlices; ++k) {
    const QPointF next = rim(k + 1);
    const QPointF slice[3] = {QPointF(0, 0), outer, next};
    p.setBrush(at(kGreen, kBsWedgeOpacity * (1 - (k + 0.5) / kBsWedgeSlices)));
    p.drawConvexPolygon(slice, 3);
    outer = next;
  }
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(at(kGreen, 0.26), 1.4));
  p.drawLine(QPointF(0, 0), QPointF(r, 0));
  p.restore();
}

}  // namespace tavrune::bspaint
