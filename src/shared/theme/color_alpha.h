#pragma once

#include <QColor>

#include <algorithm>

namespace tavrune {

// A colour at an opacity; out-of-range opacities (from animations that overshoot)
// are clamped rather than wrapping.
inline QColor withAlpha(QColor c, qreal alpha) {
  c.setAlphaF(std::clamp(alpha, 0.0, 1.0));
  return c;
}

// White at an opacity, for text and strokes over the brand colour and dark covers.
inline QColor whiteAlpha(qreal alpha) { return withAlpha(QColor(Qt::white), alpha); }

}  // namespace tavrune
