#pragma once

#include <QPointF>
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

// While one lives, in any thread, every kept sprite is drawn in place: the
// picture the copies stand for, for tests to hold them to.
class KeptSpritesDrawnInPlace {
 public:
  KeptSpritesDrawnInPlace();
  ~KeptSpritesDrawnInPlace();
  KeptSpritesDrawnInPlace(const KeptSpritesDrawnInPlace&) = delete;
  KeptSpritesDrawnInPlace& operator=(const KeptSpritesDrawnInPlace&) = delete;
};

}  // namespace tavrune
