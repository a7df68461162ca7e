#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>

class QPainter;

namespace tavrune {

// Draws small shapes round `centre` from a picture kept per `what`, scale
// and place within the device pixel, copied untransformed: setting up a
// small antialiased shape costs far more than its pixels, and shapes that
// stay where they are from frame to frame need it once. `draw` paints round
// (0, 0) in the painter's units and stays within `reach` of it. Under a
// rotated or sheared painter the shapes are drawn in place.
void drawKeptSprite(QPainter& p, QPointF centre, qreal reach, const QString& what, const std::function<void(QPainter&)>& draw);
// As above, for a shape longer one way than the other: it stays within
// `reach.width()` of (0, 0) across and `reach.height()` up and down, and
// only that much is copied.
void drawKeptSprite(QPainter& p, QPointF centre, QSizeF reach, const QString& what, const std::function<void(QPainter&)>& draw);
// As above, for a shape that changes with `value` (a rock's angle, say) by
// less than the eye sees within `step`: kept at the nearest multiple of
// `step`, which `draw` is given, and drawn in place at `value` itself.
void drawKeptSprite(QPainter& p, QPointF centre, QSizeF reach, const QString& what, qreal value, qreal step,
                    const std::function<void(QPainter&, qreal)>& draw);

// Draws a soft or small shape that fills `shape` (a disc, a glow) scaled
// from a picture kept per `what` and size step (an eighth of an octave on
// the device, so scaled by at most 9 %), smoothly and wherever it falls
// within a pixel: for shapes that change size or drift from frame to frame.
// `draw` fills the rectangle it is given. Under a rotated or sheared
// painter the shape is drawn in place.
void drawKeptScaled(QPainter& p, const QRectF& shape, const QString& what,
                    const std::function<void(QPainter&, const QRectF&)>& draw);

// Whether kept sprites are drawn in place on `p`: under a rotated or sheared
// painter. What keeps pictures of its own follows the same rule.
bool keptSpritesDrawnInPlace(const QPainter& p);

}  // namespace tavrune
