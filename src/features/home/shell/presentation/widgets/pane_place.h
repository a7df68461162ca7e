#pragma once

#include <QHash>
#include <QList>
#include <QString>

class QWidget;

namespace tavrune {

// Where the user was in the frame's side panes: the scroll offsets of their
// lists and the focused control, by object names. The frame rebuilds its
// panes on every state change; it takes the place before and puts it back
// after, so a message in another channel does not throw the lists to the top.
struct PanePlace {
  QHash<QString, int> scroll;  // "<pane>/<list>" -> vertical offset
  QString focusPane;
  QString focusName;
};

PanePlace rememberPanePlace(const QList<QWidget*>& panes);
// The panes must be in their final layout; they are shown and laid out here
// so their lists know their ranges before the offsets go back.
void restorePanePlace(const QList<QWidget*>& panes, const PanePlace& place);

}  // namespace tavrune
