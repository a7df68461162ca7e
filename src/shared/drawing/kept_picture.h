#pragma once

#include <QRectF>

class QImage;
class QPainter;

namespace tavrune {

// Draws `source` of `image` smoothly scaled into `target`, its corners
// rounded by `radius`, from a copy kept at that size on the device and place
// within the device pixel: scaling a photo through a rounded clip costs far
// more than copying its pixels, and a row's picture is painted again with
// every strip of it a scroll uncovers. Under a rotated or sheared painter the
// picture is drawn in place.
void drawKeptPicture(QPainter& p, const QImage& image, const QRectF& source, const QRectF& target, qreal radius);

// How many copies are kept (bounded by their bytes, least recently drawn
// going first).
int keptPictureCount();

}  // namespace tavrune
