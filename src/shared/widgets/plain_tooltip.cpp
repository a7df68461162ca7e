#include "shared/widgets/plain_tooltip.h"

#include <QTextDocument>
#include <QWidget>

namespace tavrune {

void setPlainToolTip(QWidget* widget, const QString& text) {
  if (!widget) return;
  // Escaped rich text, not plain text: Qt decides by looking, and an escaped
  // text that did not look like markup would show its entities.
  widget->setToolTip(text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal));
}

}  // namespace tavrune
