#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QSizeF>

class QPainter;
class QRandomGenerator;

namespace tavrune {

// A lightning bolt in fractions of the wordmark's box (it starts above it).
struct BoltShape {
  QList<QPointF> main;
  QList<QPointF> branch;
};

inline constexpr qreal kBoltX = 0.4968;  // the rune's centre line

// A new random bolt of 8 or 10 segments with one short branch.
BoltShape growBolt(QRandomGenerator& random);

// The part of a polyline drawn at progress q (0..1).
QList<QPointF> drawnPart(const QList<QPointF>& points, qreal q);

// The bolt's blurred accent glow at full brightness, made once per bolt and
// painted at each intensity: blurring is the costly part of a frame.
struct BoltGlow {
  QImage image;
  int margin = 0;  // the image starts this far above and left of the box
};
BoltGlow boltGlow(const QSizeF& size, const BoltShape& bolt, qreal scale, qreal devicePixelRatio);

// Paints the bolt over a box of `size`: a blurred accent glow, a tapering
// white core and the branch. Nothing at intensity 0.01 or below. Without a
// glow made for this bolt, size and scale, one is made for the call.
void paintBolt(QPainter& painter, const QSizeF& size, const BoltShape& bolt, qreal intensity, qreal scale,
               const BoltGlow* glow = nullptr);

}  // namespace tavrune
