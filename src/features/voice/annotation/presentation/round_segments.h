#pragma once

#include <QImage>
#include <QLineF>
#include <QList>

namespace tavrune {

// Fills line segments with round ends, `width` logical pixels wide, in one
// opaque colour straight into a premultiplied picture (at its pixel ratio):
// each pixel takes the colour by how far it lies inside the union of the
// segments, over a soft edge one pixel wide. That union is the round-joined
// line through the segments' ends; the raster engine would make and fill an
// outline for every segment instead. A segment whose ends meet is a dot.
void fillRoundSegments(QImage& picture, const QList<QLineF>& segments, double width, QRgb colour);

}  // namespace tavrune
