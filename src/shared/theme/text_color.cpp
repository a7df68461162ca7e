#include "shared/theme/text_color.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace tavrune {

// Changes WindowText in all colour groups, disabled included; `widget` must not be null.
void setTextColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, color);
  widget->setPalette(palette);
}

}  // namespace tavrune
