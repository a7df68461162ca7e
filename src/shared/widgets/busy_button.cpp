/*
 * Swaps a button's text for a spinner and back. The state lives on the button itself, as a named
 * child and a dynamic property, so a later call finds what an earlier one left.
 */
#include "shared/widgets/busy_button.h"

#include "shared/theme/theme.h"
#include "shared/widgets/spinner.h"

#include <QEvent>
#include <QPushButton>

namespace tavrune {

namespace {

constexpr int kSpinnerPx = 16;
constexpr const char* kIdleText = "idleText";

// The spinner stays in the middle of the button as it is laid out again.
class CentredSpinner : public Spinner {
 public:
  explicit CentredSpinner(QPushButton* button) : Spinner(kSpinnerPx, button) {
    setObjectName(QStringLiteral("buttonSpinner"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setColour(currentTheme().onSurfaceVariant);
    // A parent's resize sends no event to its child, so the spinner has to watch the button.
    button->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) centre(static_cast<QWidget*>(watched));
    return Spinner::eventFilter(watched, event);
  }

 public:
  void centre(QWidget* button) { move((button->width() - width()) / 2, (button->height() - height()) / 2); }
};

}  // namespace

void setButtonBusy(QPushButton* button, bool busy) {
  if (!button) return;
  // CentredSpinner has no Q_OBJECT of its own, so the type test is no narrower than its base
  // class; the name picks out this spinner.
  auto* spinner = button->findChild<CentredSpinner*>(QStringLiteral("buttonSpinner"), Qt::FindDirectChildrenOnly);
  if (busy) {
    if (!spinner) spinner = new CentredSpinner(button);
    // Saved on the first busy call only: on a second one the text is already empty and would
    // replace the real one.
    if (!button->property(kIdleText).isValid()) button->setProperty(kIdleText, button->text());
    // The button keeps its size with the text gone.
    button->setMinimumSize(button->size().expandedTo(button->minimumSize()));
    button->setText(QString());
    button->setEnabled(false);
    spinner->centre(button);
    // A child added to a button already on screen starts hidden.
    spinner->show();
    spinner->raise();
    return;
  }
  if (spinner) spinner->hide();
  const QVariant idle = button->property(kIdleText);
  if (idle.isValid()) {
    button->setText(idle.toString());
    // An invalid value removes the property, so the next busy call saves the text afresh.
    button->setProperty(kIdleText, QVariant());
  }
  button->setEnabled(true);
}

}  // namespace tavrune
