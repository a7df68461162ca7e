/*
 * Lets plain widgets describe themselves to assistive technology and be pressed from the keyboard.
 * The setters store marks as dynamic properties on the widget, and AccessibleControl reads them
 * afresh at each query, so no second copy of the state has to be kept in step. The first mark
 * drops an interface the toolkit made earlier; later changes are announced as events. Presses take
 * two ways to the same action: the key filter runs the handler directly, while doAction queues
 * activateWidget, which looks the handler up.
 */
#include "shared/a11y/accessible_control.h"

#include "shared/a11y/live_line.h"
#include "shared/a11y/painted_accessible.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTextDocumentFragment>
#include <QVariant>
#include <QWidget>

namespace tavrune {

namespace {

// A mark counts as set when its property is valid, whatever its value: a toggle marked false is
// still a toggle, while a missing property reads as an invalid QVariant.
constexpr const char* kRoleMark = "tavruneA11yRole";
constexpr const char* kToggleMark = "tavruneA11yToggle";
constexpr const char* kSelectedMark = "tavruneA11ySelected";
constexpr const char* kExpandedMark = "tavruneA11yExpanded";

// Runs a widget's activation on Enter, Return and Space, as a button does;
// one per activatable widget, found by the widget's interface for its press.
class ActivationHandler : public QObject {
 public:
  // The widget is the handler's parent, so the handler is deleted along with it and needs no other
  // owner.
  ActivationHandler(QWidget* widget, std::function<void()> activate)
      : QObject(widget), activate_(std::move(activate)) {
    // The lookup in of() depends on this name. The class has no Q_OBJECT, so its type alone would
    // not tell it from the widget's other QObject children.
    setObjectName(QStringLiteral("tavrune_activation"));
    widget->installEventFilter(this);
  }

  void run() const {
    // A copy: the action may delete the widget, and this handler with it.
    const std::function<void()> activate = activate_;
    if (activate) activate();
  }

  static ActivationHandler* of(const QObject* widget) {
    return widget ? widget->findChild<ActivationHandler*>(QStringLiteral("tavrune_activation"),
                                                          Qt::FindDirectChildrenOnly)
                  : nullptr;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != parent() || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Enter on the number pad carries KeypadModifier, so that one is masked out. Ctrl+Enter or
    // Shift+Space is not plain and goes on to the widget.
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool activates = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
    // A held key runs the action once; its repeats are left to the widget.
    if (!plain || !activates || key->isAutoRepeat()) return false;
    // The action may have deleted this handler, so nothing after this line may touch a member.
    run();
    return true;
  }

 private:
  std::function<void()> activate_;
};

void announceState(QWidget* widget, QAccessible::State changed) {
  if (!QAccessible::isActive()) return;
  QAccessibleStateChangeEvent event(widget, changed);
  QAccessible::updateAccessibility(&event);
}

// The first call only stores the mark and drops the old interface; an event goes out when a later
// value differs. Toggling false, true, true on a new widget therefore announces once, at the
// second call.
void setMark(QWidget* widget, const char* mark, const QVariant& value, QAccessible::State changed) {
  if (!widget) return;
  const QVariant before = widget->property(mark);
  widget->setProperty(mark, value);
  if (!before.isValid()) adoptAccessibleInterface(widget);
  if (before.isValid() && before != value) announceState(widget, changed);
}

}  // namespace

void adoptAccessibleInterface(QWidget* widget) {
  if (!widget) return;
  // Any change a widget announces while it is being built makes the toolkit
  // read it and keep what it read; a reading from before the marks is dropped,
  // and the next one is made with them.
  QAccessibleInterface* current = QAccessible::queryAccessibleInterface(widget);
  // Interfaces of these two kinds stay; any other kind was made by the toolkit without the marks.
  const bool ours = dynamic_cast<AccessibleControl*>(current) || dynamic_cast<PaintedAccessible*>(current);
  if (current && !ours) {
    // The toolkit's cache owns the interface, so it is removed there by its id and not with
    // delete.
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
  }
}

void setAccessibleRole(QWidget* widget, QAccessible::Role role) {
  if (!widget) return;
  const bool first = !widget->property(kRoleMark).isValid();
  widget->setProperty(kRoleMark, int(role));
  // A later change of role needs no new interface, since role() reads the property each time; no
  // event is sent for it.
  if (first) adoptAccessibleInterface(widget);
}

void setAccessibleToggle(QWidget* widget, bool on) {
  QAccessible::State changed;
  // In a state change event a set bit means "this state changed", not "this is now on", so it is
  // true for switching off as well.
  changed.checked = true;
  setMark(widget, kToggleMark, on, changed);
}

void setAccessibleSelected(QWidget* widget, bool selected) {
  QAccessible::State changed;
  changed.selected = true;
  setMark(widget, kSelectedMark, selected, changed);
}

void setAccessibleExpanded(QWidget* widget, bool expanded) {
  QAccessible::State changed;
  // Both bits change together, because state() always reports one as the opposite of the other.
  changed.expanded = true;
  changed.collapsed = true;
  setMark(widget, kExpandedMark, expanded, changed);
}

void announceAlert(QWidget* widget) {
  if (!widget || !QAccessible::isActive()) return;
  QAccessibleEvent event(widget, QAccessible::Alert);
  QAccessible::updateAccessibility(&event);
}

void makeActivatable(QWidget* widget, std::function<void()> activate) {
  if (!widget) return;
  // Removed first, so a second call replaces the action instead of adding another filter. This may
  // happen from inside the running action, which is why run() works on a copy.
  delete ActivationHandler::of(widget);
  if (!activate) return;
  new ActivationHandler(widget, std::move(activate));
  widget->setFocusPolicy(Qt::StrongFocus);
  // A role set before this call is kept; Button is only the default.
  if (!widget->property(kRoleMark).isValid()) setAccessibleRole(widget, QAccessible::Button);
}

// A handler set by makeActivatable wins over the built-in click or popup. A null widget falls
// through every test and gives false, which the queued call in doAction relies on when its target
// has gone.
bool activateWidget(QWidget* widget) {
  if (const ActivationHandler* handler = ActivationHandler::of(widget)) {
    handler->run();
    return true;
  }
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->click();
    return true;
  }
  if (auto* box = qobject_cast<QComboBox*>(widget)) {
    box->showPopup();
    return true;
  }
  return false;
}

bool AccessibleControl::isMarked(const QObject* object) {
  return object && (object->property(kRoleMark).isValid() || object->property(kToggleMark).isValid() ||
                    object->property(kSelectedMark).isValid() || object->property(kExpandedMark).isValid());
}

AccessibleControl::AccessibleControl(QWidget* widget) : QAccessibleWidget(widget) {}

QAccessible::Role AccessibleControl::role() const {
  const QVariant role = widget()->property(kRoleMark);
  if (role.isValid()) return QAccessible::Role(role.toInt());
  return qobject_cast<QAbstractButton*>(widget()) ? QAccessible::Button : QAccessibleWidget::role();
}

QAccessible::State AccessibleControl::state() const {
  QAccessible::State s = QAccessibleWidget::state();
  const QWidget* w = widget();
  const QVariant toggle = w->property(kToggleMark);
  const auto* button = qobject_cast<const QAbstractButton*>(w);
  // The toggle mark comes before the button's own check state, so a marked button can report
  // something other than isChecked().
  if (toggle.isValid()) {
    s.checkable = true;
    s.checked = toggle.toBool();
  } else if (button && button->isCheckable()) {
    s.checkable = true;
    s.checked = button->isChecked();
  }
  const QVariant selected = w->property(kSelectedMark);
  if (selected.isValid()) {
    s.selectable = true;
    s.selected = selected.toBool();
  }
  const QVariant expanded = w->property(kExpandedMark);
  if (expanded.isValid()) {
    s.expandable = true;
    s.expanded = expanded.toBool();
    s.collapsed = !expanded.toBool();
  }
  if (button && button->isDown()) s.pressed = true;
  return s;
}

// Looks for a name in a fixed order: what a live line said, the toolkit's own name, a label's
// text, a button's text, the tooltip, and last the texts of the child labels. The first that
// applies wins, and requests other than Name stop at the toolkit's answer, apart from a combo
// box's value. A button "&Save" reads as "Save", without its mnemonic mark.
QString AccessibleControl::text(QAccessible::Text t) const {
  // A choice box is named by what it chooses; what it shows is its value.
  if (const auto* box = qobject_cast<const QComboBox*>(widget()); box && t == QAccessible::Value) {
    return box->currentText();
  }
  // A live line reads as what it last told, its ticking parts aside.
  if (const std::optional<QString> said = liveLineSaid(widget()); t == QAccessible::Name && said) return *said;
  QString text = QAccessibleWidget::text(t);
  if (t != QAccessible::Name || !text.isEmpty()) return text;
  if (const auto* label = qobject_cast<const QLabel*>(widget())) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget())) {
    text = button->text();
    text.remove(QLatin1Char('&'));
    if (!text.isEmpty()) return text;
  }
  if (!widget()->toolTip().isEmpty()) return widget()->toolTip();
  // A row or card without a name of its own reads as the texts it shows.
  QStringList shown;
  for (const QLabel* label : widget()->findChildren<QLabel*>()) {
    // Visibility is judged relative to this widget, so a row on a page not shown yet still gets
    // its name. Labels "General" and "3 online" give "General, 3 online".
    if (!label->isVisibleTo(widget()) || label->text().isEmpty()) continue;
    shown << (label->textFormat() == Qt::PlainText ? label->text()
                                                  : QTextDocumentFragment::fromHtml(label->text()).toPlainText());
  }
  return shown.join(QStringLiteral(", "));
}

QStringList AccessibleControl::actionNames() const {
  QStringList names = QAccessibleWidget::actionNames();
  const bool pressable = ActivationHandler::of(widget()) || qobject_cast<QAbstractButton*>(widget()) ||
                         qobject_cast<QComboBox*>(widget());
  if (pressable && widget()->isEnabled()) {
    // Prepended before the press action, so a checkable control lists press first, then toggle,
    // then the toolkit's own actions.
    if (state().checkable) names.prepend(toggleAction());
    names.prepend(pressAction());
  }
  return names;
}

void AccessibleControl::doAction(const QString& actionName) {
  if (!widget()->isEnabled()) return;
  if (actionName == pressAction() || actionName == toggleAction()) {
    // After the reply: what a press opens (a menu, a dialog) may run its own loop.
    QPointer<QWidget> target(widget());
    // Both action names lead to the same activation. The QPointer turns null if the widget is
    // deleted first, and activateWidget then does nothing.
    QMetaObject::invokeMethod(
        widget(), [target] { activateWidget(target); }, Qt::QueuedConnection);
    return;
  }
  QAccessibleWidget::doAction(actionName);
}

}  // namespace tavrune
