#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QPointF>
#include <QRectF>

namespace tavrune {

// A box for one line of `font` from `topLeft`: as high as the font's line,
// descenders included, so drawing into it never cuts a letter's foot (the
// hook of a J).
inline QRectF textLineBox(const QFont& font, QPointF topLeft, qreal width) {
  return QRectF(topLeft, QSizeF(width, QFontMetricsF(font).height()));
}

}  // namespace tavrune
