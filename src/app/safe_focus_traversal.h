#pragma once

#include <QList>

class QWidget;

namespace tavrune {

// Tab and Shift+Tab over the client's window: the toolkit's own focus order,
// less the controls that have not been laid out yet (no size of their own or
// inside a container that has none), which the user cannot see and which the
// toolkit's order would still stop at.
class SafeFocusTraversal {
 public:
  // Whether Tab may stop at `widget` inside `scope`.
  static bool takesFocus(const QWidget* widget, const QWidget* scope);
  // The stops inside `scope`, in the toolkit's order.
  static QList<QWidget*> stops(QWidget* scope);
  // Moves the focus to the next (or previous) stop after the focused widget,
  // round the ends; true when the key was dealt with.
  static bool move(QWidget* scope, bool next);
};

}  // namespace tavrune
