#pragma once

class QColor;
class QWidget;

namespace tavrune {

// Sets the colour `widget` draws its text in, through its palette, so the
// style and the widget's children follow it.
void setTextColor(QWidget* widget, const QColor& color);

}  // namespace tavrune
