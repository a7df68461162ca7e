#pragma once

#include "features/games/caravan/domain/caravan_map.h"

#include <QColor>
#include <QImage>
#include <QRectF>

#include <cmath>
#include <limits>

class QPainter;

namespace tavrune {

// The static world of a map, painted once into an image of the 2400 x 1600
// world at `ratio` device pixels per unit: the ground, then the camp's or
// the bazaar's painting chosen by the map's id, or the plain floor.
QImage cvRecordWorld(const CaravanMapData& map, qreal ratio = 1);

// A real turned into an integer, held at the ends of the range (a wall's
// size comes from the service and may be anything).
int cvSaturatingInt(double v);

// The part of a wall the world shows (a little beyond the edges, for the
// outline and shadow): drawing never runs over more than that.
QRectF cvWallInWorld(const CvRect& w);

// Calls f(v, n) for v = start + step·n, n = 0, 1, ..., while v < end, only
// for the values within [lo, hi]: a loop over a huge wall costs only its
// visible part.
template <typename F>
void cvEachStep(double start, double step, double end, double lo, double hi, F f) {
  if (!(step > 0)) return;
  double first = 0;
  if (start < lo) first = std::ceil((lo - start) / step);
  const double stop = std::min(end, hi + step);
  for (double n = first;; n += 1) {
    const double v = start + step * n;
    if (!(v < end) || v > stop) break;
    if (v >= lo - step && v <= hi) f(v, static_cast<long long>(n));
  }
}

// The label of the first camp zone that holds the point, or "".
QString cvZoneLabelAt(double x, double y);

namespace cvpaint {
void ground(QPainter& p);
void campWorld(QPainter& p);
void genericFloor(QPainter& p, const QString& theme);
void walls(QPainter& p, const QList<CvRect>& walls);
void firePitBase(QPainter& p, const QRectF& wall);
void label(QPainter& p, const QString& text, const QPointF& centre, int size, double spacing);
void bazaarWorld(QPainter& p);
void bazaarWalls(QPainter& p, const QList<CvRect>& walls);
QColor bazaarStripeFor(const CvRect& w);
}  // namespace cvpaint

}  // namespace tavrune
