#pragma once

#include <QRect>

class QPainter;

namespace tavrune {

struct RowStyle;

// The mark of the row the keyboard is on in a painted list: an accent ring
// inside the row's edges, seen on dark and light rows alike.
void paintKeyboardRowMark(QPainter& painter, const QRect& row, const RowStyle& style);

}  // namespace tavrune
