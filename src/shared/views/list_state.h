#pragma once

#include <QString>

class QLabel;
class QLayout;
class QVBoxLayout;
class QWidget;

namespace tavrune {

// When a list's old rows are destroyed: at once, or on the next turn when
// the redraw may run inside a click on one of them.
enum class OldRows { goNow, goNextTurn };

// Takes every item out of `list`, the widgets of nested layouts too.
void clearListRows(QLayout* list, OldRows when = OldRows::goNow);

// `text` centred and muted, named `name` for the keys and the tests.
QLabel* centredMutedLabel(const QString& text, const QString& name, QWidget* parent);

struct ListStateLook {
  // Shown when the load found nothing; empty: an empty list stays blank.
  QString emptyText;
  QString emptyName;
  QString spinnerName;
  int spinnerSize = 32;
};

// Clears `list` and, while its load runs or when it found nothing, shows a
// spinner or the empty text in the middle of it. True when it showed one of
// those, so the caller adds no rows.
bool showListState(QVBoxLayout* list, bool loading, bool empty, const ListStateLook& look,
                   OldRows when = OldRows::goNow);

}  // namespace tavrune
