/*
 * Grows a random zigzag in fractions of a box, renders it once into two images and then lays those
 * images down at a varying opacity. The shape stays free of pixels until rendering scales it to
 * the box, so the same size and scale must be used for making the layers and for painting them.
 * The layers' origin ties the cropped images back to the box.
 */
#include "shared/widgets/branding/bolt.h"

#include "shared/theme/brand.h"
#include "shared/theme/color_alpha.h"
#include "shared/widgets/branding/soft_blur.h"

#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace tavrune {

namespace {

QPolygonF scaledToBox(const QList<QPointF>& points, const QSizeF& size) {
  QPolygonF out;
  out.reserve(points.size());
  for (const QPointF& p : points) out << QPointF(p.x() * size.width(), p.y() * size.height());
  return out;
}

}  // namespace

BoltShape growBolt(QRandomGenerator& random) {
  BoltShape bolt;
  // Eight or ten segments give 9 or 11 points, the start above the box included.
  const int n = 8 + 2 * int(random.bounded(2));
  bolt.main.append(QPointF(kBoltX, -0.42));
  const qreal reach = random.generateDouble();
  int side = random.bounded(2) == 0 ? 1 : -1;
  qreal sway = 0;
  for (int i = 1; i <= n; ++i) {
    // The jitter makes segment heights uneven: with n = 8, point 4 falls between 0.41 and 0.59 of
    // the way down.
    const qreal f = std::clamp(qreal(i) / n * (0.82 + 0.36 * random.generateDouble()), 0.0, 1.0);
    // Drawn on odd points only, so the even point after it swings equally far to the other side.
    if (i % 2 == 1) sway = (random.generateDouble() < 0.3 ? 0.075 : 0.022) + 0.042 * random.generateDouble();
    const qreal x = i == n ? kBoltX : kBoltX + side * sway;
    bolt.main.append(QPointF(x, f * (1.22 + 0.18 * reach) - 0.42));
    side = -side;
  }
  const int p = int(bolt.main.size());
  // With 9 points k is 0 to 5, so the branch roots at points 1 to 6, never at the start or the
  // last two.
  const int k = int(random.bounded(std::max(1, p - 3)));
  const QPointF root = bolt.main[k + 1];
  const qreal dir = root.x() >= kBoltX ? 1 : -1;
  bolt.branch = {root, root + QPointF(0.03 * dir, 0.22), root + QPointF(0.062 * dir, 0.44)};
  return bolt;
}

QList<QPointF> drawnPart(const QList<QPointF>& points, qreal q) {
  if (points.size() < 2) return {};
  const qreal reach = (points.size() - 1) * q;
  const int last = std::clamp(int(std::floor(reach)), 0, int(points.size()) - 1);
  QList<QPointF> out(points.begin(), points.begin() + last + 1);
  const qreal rest = reach - last;
  // Three points at q = 0.75 give a reach of 1.5: two whole points, then the middle of the second
  // segment. At q = 1 nothing remains to add.
  if (rest > 0 && last + 1 < points.size()) {
    const QPointF a = points[last];
    const QPointF b = points[last + 1];
    out.append(a + (b - a) * rest);
  }
  return out;
}

BoltLayers boltLayers(const QSizeF& size, const BoltShape& bolt, qreal scale, qreal dpr) {
  BoltLayers out;
  if (bolt.main.size() < 2) return out;
  const qreal sigma = 2.8 * scale;
  const QPolygonF main = scaledToBox(bolt.main, size);
  const QPolygonF branch = scaledToBox(bolt.branch, size);
  // The images reach as far as the strokes and the glow do: a narrow column
  // about the rune, not the whole box (the blur's work goes with the area).
  const qreal reach = 3 * sigma + 3.6 * scale;
  // The branch can lean out past the main line, so both bounds count.
  const QRectF drawn = main.boundingRect().united(branch.boundingRect());
  const QRect area = drawn.adjusted(-reach, -reach, reach, reach).toAlignedRect();
  out.origin = area.topLeft();
  const auto blank = [&](QImage::Format format) {
    QImage image((QSizeF(area.size()) * dpr).toSize(), format);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
  };
  // The glow is one colour: its coverage alone is drawn and blurred, then
  // coloured.
  QImage coverage = blank(QImage::Format_Alpha8);
  {
    QPainter g(&coverage);
    g.setRenderHint(QPainter::Antialiasing);
    g.translate(-area.topLeft());
    g.setPen(QPen(QColor(0, 0, 0, 255 * 55 / 100), 3.6 * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g.drawPolyline(main);
  }
  // The blur works in device pixels, hence sigma times the ratio.
  coverage = softBlur(coverage, sigma * dpr);
  out.glow = blank(QImage::Format_ARGB32_Premultiplied);
  out.glow.fill(kBrand());
  {
    QPainter g(&out.glow);
    // Keeps the solid accent only in proportion to the blurred coverage.
    g.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    g.drawImage(QPointF(0, 0), coverage);
  }

  out.core = blank(QImage::Format_ARGB32_Premultiplied);
  QPainter c(&out.core);
  c.setRenderHint(QPainter::Antialiasing);
  c.translate(-area.topLeft());
  const int p = int(main.size());
  const QColor white = QColor::fromRgba(brand::kBoltCore);
  // A pen has one width, so each segment is stroked alone; over 9 points the width falls from
  // about 1.74 to 0.65 times the scale.
  for (int i = 1; i < p; ++i) {
    const qreal g = qreal(i) / (p - 1);
    const qreal width = std::clamp(1.9 - 1.25 * g, 0.35, 2.0) * scale;
    c.setPen(QPen(withAlpha(white, 1 - 0.25 * g), width, Qt::SolidLine, Qt::RoundCap));
    c.drawLine(main[i - 1], main[i]);
  }
  if (bolt.branch.size() >= 2) {
    const qreal q = std::clamp((1 - 0.2 * std::abs(bolt.branch.first().y())) / 0.35, 0.0, 1.0);
    c.setPen(QPen(withAlpha(white, 0.55), 0.9 * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    c.drawPolyline(scaledToBox(drawnPart(bolt.branch, q), size));
  }
  return out;
}

void paintBolt(QPainter& painter, const QSizeF& size, const BoltShape& bolt, qreal intensity, qreal scale,
               const BoltLayers* layers) {
  if (intensity <= 0.01 || bolt.main.size() < 2) return;
  BoltLayers own;
  if (!layers) {
    // Held in a local that outlives the branch, because the pointer is read below.
    own = boltLayers(size, bolt, scale, painter.device() ? painter.device()->devicePixelRatioF() : 1.0);
    layers = &own;
  }
  const QPointF at(layers->origin);
  const qreal opacity = painter.opacity();
  // Multiplies into the caller's opacity, which is put back afterwards.
  painter.setOpacity(opacity * std::clamp(intensity, 0.0, 1.0));
  painter.drawImage(at, layers->glow);
  painter.drawImage(at, layers->core);
  painter.setOpacity(opacity);
}

}  // namespace tavrune
