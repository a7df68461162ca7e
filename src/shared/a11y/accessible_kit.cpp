#include "shared/a11y/accessible_kit.h"

#include "shared/a11y/accessible_control.h"
#include "shared/a11y/focus_ring.h"
#include "shared/a11y/painted_accessible.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocumentFragment>

namespace tavrune {

namespace {

constexpr const char* kNamedByTip = "tavruneNamedByTip";

// An icon button's name is its tooltip (kept while the tooltip changes),
// unless it was given a name of its own.
void nameButtonByTip(QAbstractButton* button) {
  if (!button->text().isEmpty()) return;
  // A name that is not the one the last tooltip gave was given on purpose.
  const QString current = button->accessibleName();
  if (!current.isEmpty() && current != button->property(kNamedByTip).toString() &&
      current != button->property("tavruneNamedByShown").toString()) {
    return;
  }
  QString tip = button->toolTip();
  if (Qt::mightBeRichText(tip)) tip = QTextDocumentFragment::fromHtml(tip).toPlainText();
  button->setAccessibleName(tip);
  button->setProperty(kNamedByTip, tip);
}

constexpr const char* kNamedByShown = "tavruneNamedByShown";

// Whether `widget` has a name of its own, given on purpose rather than by
// the rules here.
bool namedOnPurpose(const QWidget* widget) {
  const QString current = widget->accessibleName();
  return !current.isEmpty() && current != widget->property(kNamedByTip).toString() &&
         current != widget->property(kNamedByShown).toString();
}

void nameAs(QWidget* widget, const QString& name) {
  if (name.trimmed().isEmpty()) return;
  widget->setAccessibleName(name);
  widget->setProperty(kNamedByShown, name);
}

// What a user reads of a control that has no name of its own, when it is
// shown: a text field's placeholder (the only words beside an empty
// field), a button's child labels (a plan card, a template row).
void nameByWhatShows(QWidget* widget) {
  if (namedOnPurpose(widget)) return;
  QString placeholder;
  if (auto* line = qobject_cast<QLineEdit*>(widget)) placeholder = line->placeholderText();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) placeholder = plain->placeholderText();
  if (auto* rich = qobject_cast<QTextEdit*>(widget)) placeholder = rich->placeholderText();
  if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QTextEdit*>(widget)) {
    // A label tied to the field names it already.
    if (const QWidget* around = widget->parentWidget()) {
      for (const QLabel* label : around->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->buddy() == widget) return;
      }
    }
    nameAs(widget, placeholder);
    return;
  }
  auto* button = qobject_cast<QAbstractButton*>(widget);
  if (!button || !button->text().isEmpty() || !button->toolTip().isEmpty()) return;
  QStringList words;
  for (const QLabel* label : button->findChildren<QLabel*>()) {
    if (!label->isHidden() && !label->text().isEmpty()) {
      words << (Qt::mightBeRichText(label->text()) ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                                                   : label->text());
    }
  }
  nameAs(button, words.join(QStringLiteral(", ")));
}

bool entersPress(const QAbstractButton* button) {
  if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button)) return false;
  // A default push button of a dialog takes Enter itself.
  if (const auto* push = qobject_cast<const QPushButton*>(button)) return !push->autoDefault() && !push->isDefault();
  return true;
}

class KeyboardAndNamesFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ToolTipChange) {
      if (auto* button = qobject_cast<QAbstractButton*>(watched)) nameButtonByTip(button);
      return false;
    }
    if (event->type() == QEvent::Show) {
      if (watched->isWidgetType()) nameByWhatShows(static_cast<QWidget*>(watched));
      return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || button != QApplication::focusWidget() || !button->isEnabled()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat()) return false;
    if (!entersPress(button)) return false;
    button->click();
    return true;
  }
};

}  // namespace

QAccessibleInterface* tavruneAccessibleFactory(const QString& className, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  // Asked first for the most derived class: answer there, or not at all.
  if (className != QLatin1String(object->metaObject()->className())) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (auto* content = dynamic_cast<PaintedContent*>(widget)) return new PaintedAccessible(widget, content);
  if (AccessibleControl::isMarked(widget)) return new AccessibleControl(widget);
  return nullptr;
}

void markOnScreenKeys(QWidget* keys) {
  if (keys) keys->setProperty("tavruneOnScreenKeys", true);
}

bool areOnScreenKeys(const QWidget* widget) {
  for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
    if (w->property("tavruneOnScreenKeys").toBool()) return true;
  }
  return false;
}

void installAccessibleKit() {
  static bool installed = false;
  if (installed || !qApp) return;
  installed = true;
  QAccessible::installFactory(&tavruneAccessibleFactory);
  qApp->installEventFilter(new KeyboardAndNamesFilter(qApp));
  // Buttons made before now were named by nobody.
  for (QWidget* top : QApplication::allWidgets()) {
    if (auto* button = qobject_cast<QAbstractButton*>(top); button && !button->toolTip().isEmpty()) {
      nameButtonByTip(button);
    }
  }
  FocusRing::install();
}

}  // namespace tavrune
