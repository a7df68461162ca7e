#include "shared/widgets/plain_tooltip.h"

#include <QTextDocument>
#include <QWidget>

namespace tavrune {

void setPlainToolTip(QWidget* widget, const QString& text) {
  if (!widget) return;
  // Qt decides by looking: a text that does not look like markup is shown
  // as it is; one that does goes in escaped (plain text would show the
  // entities of an escaped text that no longer looked like markup).
  widget->setToolTip(Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text);
}

}  // namespace tavrune
