/*
 * Walks the toolkit's focus chain and stops only at widgets that pass takesFocus, the test shared
 * by the listing and the actual move. No state is kept between calls: the starting point is read
 * from the application's focus widget each time.
 */
#include "app/safe_focus_traversal.h"

#include <QApplication>
#include <QWidget>

namespace tavrune {

namespace {

// Far more controls than a page holds: a chain that loops on itself ends.
constexpr int kChainLimit = 5000;

bool laidOut(const QWidget* widget, const QWidget* scope) {
  // The scope's own size is not tested, only the widget's and that of the containers between them.
  for (const QWidget* w = widget; w && w != scope; w = w->parentWidget()) {
    if (w->size().isEmpty()) return false;
  }
  return true;
}

}  // namespace

bool SafeFocusTraversal::takesFocus(const QWidget* widget, const QWidget* scope) {
  return widget && widget != scope && scope->isAncestorOf(widget) && widget->window() == scope->window() &&
         (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy() && widget->isEnabled() &&
         widget->isVisibleTo(scope) && laidOut(widget, scope);
}

QList<QWidget*> SafeFocusTraversal::stops(QWidget* scope) {
  QList<QWidget*> chain;
  int steps = 0;
  for (QWidget* w = scope->nextInFocusChain(); w && w != scope && steps < kChainLimit; w = w->nextInFocusChain(), ++steps) {
    if (takesFocus(w, scope)) chain << w;
  }
  return chain;
}

bool SafeFocusTraversal::move(QWidget* scope, bool next) {
  if (!scope) return false;
  QWidget* focused = QApplication::focusWidget();
  // With the focus outside the scope, or nowhere, the walk starts at the scope itself.
  QWidget* from = focused && (focused == scope || scope->isAncestorOf(focused)) ? focused : scope;
  int steps = 0;
  for (QWidget* w = next ? from->nextInFocusChain() : from->previousInFocusChain(); w && steps < kChainLimit;
       w = next ? w->nextInFocusChain() : w->previousInFocusChain(), ++steps) {
    if (takesFocus(w, scope)) {
      w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
    // Checked after takesFocus, so when the focused widget is the only stop, a full round gives it
    // the focus again.
    if (w == from) break;
  }
  // Nothing to stop at: the key goes nowhere rather than to a hidden control.
  return true;
}

}  // namespace tavrune
