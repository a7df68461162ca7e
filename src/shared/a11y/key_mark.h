#pragma once

#include <QRect>

class QPainter;

namespace tavrune {

// The keyboard's mark on a painted piece (a board's cell, a part of a message
// row), drawn as the app's focus ring draws a control's: white outside, the
// accent inside.
void paintKeyMark(QPainter& painter, const QRect& piece, qreal radius = 4);

}  // namespace tavrune
