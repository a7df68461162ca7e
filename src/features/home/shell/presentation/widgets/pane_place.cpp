#include "features/home/shell/presentation/widgets/pane_place.h"

#include <QApplication>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

namespace tavrune {

namespace {

QString paneScrollKey(const QWidget* pane, const QScrollArea* list) {
  return pane->objectName() + QLatin1Char('/') + list->objectName();
}

}  // namespace

PanePlace rememberPanePlace(const QList<QWidget*>& panes) {
  PanePlace place;
  QWidget* focus = QApplication::focusWidget();
  for (QWidget* pane : panes) {
    if (!pane) continue;
    for (QScrollArea* list : pane->findChildren<QScrollArea*>()) {
      if (!list->objectName().isEmpty()) place.scroll.insert(paneScrollKey(pane, list), list->verticalScrollBar()->value());
    }
    if (focus && pane->isAncestorOf(focus) && !focus->objectName().isEmpty()) {
      place.focusPane = pane->objectName();
      place.focusName = focus->objectName();
    }
  }
  return place;
}

void restorePanePlace(const QList<QWidget*>& panes, const PanePlace& place) {
  for (QWidget* pane : panes) {
    if (!pane) continue;
    if (pane->parentWidget() && pane->parentWidget()->isVisible()) pane->show();
    if (QWidget* holder = pane->parentWidget()) {
      if (holder->layout()) holder->layout()->activate();
    }
    for (QScrollArea* list : pane->findChildren<QScrollArea*>()) {
      const auto saved = place.scroll.constFind(paneScrollKey(pane, list));
      if (saved == place.scroll.constEnd()) continue;
      if (QWidget* inner = list->widget()) {
        if (inner->layout()) inner->layout()->activate();
        inner->resize(list->viewport()->width(), inner->heightForWidth(list->viewport()->width()) > 0
                                                     ? inner->heightForWidth(list->viewport()->width())
                                                     : inner->sizeHint().height());
      }
      list->verticalScrollBar()->setValue(*saved);
    }
    if (pane->objectName() == place.focusPane && !place.focusName.isEmpty()) {
      if (auto* target = pane->findChild<QWidget*>(place.focusName)) target->setFocus(Qt::OtherFocusReason);
    }
  }
}

}  // namespace tavrune
