#pragma once

#include <QMargins>
#include <QString>

#include <functional>

class QScrollArea;
class QWidget;

namespace tavrune {

// The frame of a social list page (mentions, saved messages, reminders,
// notifications): the app bar with a back button over a frameless scroll
// area filling the rest. Answers the scroll area the page puts its body in.
QScrollArea* socialListFrame(QWidget* page, const QString& title, const QString& scrollName,
                             std::function<void()> onBack);

// What such a page shows in its scroll area: a spinner while loading, the
// centred `emptyKey` text (its object name too) with no rows, else the rows,
// each built only once the view comes near it (replaceScrollBody wires that).
struct SocialListBody {
  bool loading = false;
  int count = 0;
  QString emptyKey;
  QString listName;
  QMargins margins;
  bool dividers = false;  // a thin line between rows
  std::function<QWidget*(int index, QWidget* list)> row;
};
QWidget* socialListBody(const SocialListBody& body);

// Puts `body` in the scroll area. A row's own button may have started the
// rebuild: the old body goes once the event is over.
void replaceScrollBody(QScrollArea* scroll, QWidget* body);

}  // namespace tavrune
