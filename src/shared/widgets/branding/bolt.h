#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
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

// A bolt drawn once at full brightness and painted at each intensity (its
// colours all scale with the brightness): the blurred accent glow, and the
// tapering white core with its branch. Blurring and stroking are the costly
// parts of a frame.
struct BoltLayers {
  QImage glow;
  QImage core;
  QPoint origin;  // where both images start, from the box's top left
};
BoltLayers boltLayers(const QSizeF& size, const BoltShape& bolt, qreal scale, qreal devicePixelRatio);

// Paints the bolt over a box of `size`. Nothing at intensity 0.01 or below.
// Without layers made for this bolt, size and scale, they are made for the
// call.
void paintBolt(QPainter& painter, const QSizeF& size, const BoltShape& bolt, qreal intensity, qreal scale,
               const BoltLayers* layers = nullptr);

}  // namespace tavrune
