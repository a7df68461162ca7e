#pragma once

#include <QPainter>
#include <QRectF>

namespace tavrune {

// The bounds of what the painter's clip lets through, in its current units;
// an invalid rect when nothing clips it. A paint of a strip (the rows a
// wheel notch brings in) skips the pieces that lie wholly outside it: setting
// them up costs as much as drawing them, and every pixel would be clipped.
inline QRectF clippedArea(const QPainter& p) { return p.hasClipping() ? p.clipBoundingRect() : QRectF(); }

// Whether a piece drawn within `r`, its ink reaching up to `margin` past it
// (an antialiased rim, a glyph's overhang), can show in `area`.
inline bool reachesArea(const QRectF& area, const QRectF& r, qreal margin) {
  return !area.isValid() || area.intersects(r.adjusted(-margin, -margin, margin, margin));
}

}  // namespace tavrune
