#pragma once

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

// Paints the bolt over a box of `size`: a blurred accent glow, a tapering
// white core and the branch. Nothing at intensity 0.01 or below.
void paintBolt(QPainter& painter, const QSizeF& size, const BoltShape& bolt, qreal intensity, qreal scale);

}  // namespace tavrune
