#pragma once

#include <QAccessible>
#include <QAccessibleWidget>

#include <functional>

class QWidget;

namespace tavrune {

// What a control built from a plain widget (a clickable card, a row, a
// painted circle) tells assistive technology, when the toolkit's own reading
// of it would be wrong: a role, a toggle state, a selected state and the
// action a press runs. Set on the widget before anything reads it; every
// change is announced.

// The widget reads as `role` (a button, a dialog, an alert, the frame).
void setAccessibleRole(QWidget* widget, QAccessible::Role role);
// A toggle: checkable, checked while `on`.
void setAccessibleToggle(QWidget* widget, bool on);
// One of a set of choices, the current one selected.
void setAccessibleSelected(QWidget* widget, bool selected);
// Opens and closes what follows it (a category of the channel list).
void setAccessibleExpanded(QWidget* widget, bool expanded);

// Tells assistive technology that `widget` (an alert) has just been shown.
void announceAlert(QWidget* widget);

// Drops what the toolkit read of `widget` before it was marked (or became a
// painting widget), so the next reading is made with the marks.
void adoptAccessibleInterface(QWidget* widget);

// Makes a plain widget a button for keyboard and assistive technology alike:
// it joins the Tab chain, Enter and Space run `activate`, and so does the
// press action. The widget keeps its own mouse handling. An empty `activate`
// takes the activation away again.
void makeActivatable(QWidget* widget, std::function<void()> activate);
// Runs the widget's activation (makeActivatable) or clicks it when it is a
// button; false when it has neither.
bool activateWidget(QWidget* widget);

// The interface of a widget marked by the calls above: the toolkit's widget
// reading with the role, states and press action given here. Buttons keep
// their own checkable state unless a toggle state was set.
class AccessibleControl : public QAccessibleWidget {
 public:
  explicit AccessibleControl(QWidget* widget);

  QAccessible::Role role() const override;
  QAccessible::State state() const override;
  QString text(QAccessible::Text t) const override;
  QStringList actionNames() const override;
  void doAction(const QString& actionName) override;

  // Whether `widget` carries any of the marks above.
  static bool isMarked(const QObject* object);
};

}  // namespace tavrune
