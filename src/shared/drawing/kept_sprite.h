#pragma once

#include <QPointF>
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

}  // namespace tavrune
