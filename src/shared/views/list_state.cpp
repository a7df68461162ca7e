#include "shared/views/list_state.h"

#include "shared/theme/text_color.h"
#include "shared/theme/theme.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/spinner.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrune {

void clearListRows(QLayout* list, OldRows when) {
  while (QLayoutItem* item = list->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      if (when == OldRows::goNow) {
        delete w;
      } else {
        // Out of sight now, though it lives until the next turn. The focus in
        // it goes nowhere, as it would with the row, rather than on to the
        // next control in the chain.
        QWidget* focused = QApplication::focusWidget();
        if (focused && (focused == w || w->isAncestorOf(focused))) focused->clearFocus();
        w->hide();
        w->deleteLater();
      }
    } else if (QLayout* inner = item->layout()) {
      // A row laid out in a layout of its own holds its widgets in the parent.
      clearListRows(inner, when);
    }
    delete item;
  }
}

QLabel* centredMutedLabel(const QString& text, const QString& name, QWidget* parent) {
  QLabel* label = plainLabel(text, parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  setTextColor(label, currentTheme().onSurfaceVariant);
  return label;
}

bool showListState(QVBoxLayout* list, bool loading, bool empty, const ListStateLook& look, OldRows when) {
  clearListRows(list, when);
  QWidget* host = list->parentWidget();
  if (loading) {
    auto* spinner = new Spinner(look.spinnerSize, host);
    if (!look.spinnerName.isEmpty()) spinner->setObjectName(look.spinnerName);
    list->addStretch(1);
    list->addWidget(spinner, 0, Qt::AlignHCenter);
    list->addStretch(1);
    return true;
  }
  if (!empty || look.emptyText.isEmpty()) return false;
  list->addStretch(1);
  list->addWidget(centredMutedLabel(look.emptyText, look.emptyName, host));
  list->addStretch(1);
  return true;
}

}  // namespace tavrune
