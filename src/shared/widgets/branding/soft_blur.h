#pragma once

#include <QImage>

namespace tavrune {

// A Gaussian-like blur of `image` (three box passes), for the glows and soft
// shadows of the brand marks; QPainter has no blur of its own. Coverage
// alone (Format_Alpha8) is blurred as it is, a quarter of the work; anything
// else as premultiplied ARGB.
QImage softBlur(const QImage& image, qreal sigma);

// Flutter-style blur radius to the Gaussian sigma it stands for.
inline qreal sigmaForBlurRadius(qreal radius) { return radius > 0 ? radius * 0.57735 + 0.5 : 0; }

}  // namespace tavrune
