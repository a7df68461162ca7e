#include "shared/a11y/live_line.h"

#include "shared/a11y/accessible_control.h"

#include <QAccessible>
#include <QEvent>
#include <QWidget>
#include <QVariant>

namespace tavrune {

namespace {

constexpr const char* kSaidMark = "tavruneLiveSaid";
constexpr const char* kResultMark = "tavruneLiveResult";

// Tells what the line says, unless it said that last. The last words are
// kept on the window under the line's name, so a line built again for the
// next state remembers them, for as long as a line of that name stands: a
// game's turn line gone with its end and built again for the next game tells
// its first turn anew. A line without a name keeps its own words.
void tell(QWidget* label) {
  const QString said = label->property(kSaidMark).toString();
  if (label->objectName().isEmpty()) {
    if (label->property("tavruneLiveLast").toString() == said && label->property("tavruneLiveLast").isValid()) return;
    label->setProperty("tavruneLiveLast", said);
  } else {
    QWidget* window = label->window();
    const QByteArray key = QByteArrayLiteral("tavruneLiveLast:") + label->objectName().toUtf8();
    const QByteArray holderKey = key + QByteArrayLiteral(":holder");
    const QVariant last = window->property(key.constData());
    const bool same = last.isValid() && last.toString() == said;
    if (window->property(holderKey.constData()).value<QObject*>() != label) {
      window->setProperty(holderKey.constData(), QVariant::fromValue<QObject*>(label));
      QObject::connect(label, &QObject::destroyed, window, [window, key, holderKey, label] {
        if (window->property(holderKey.constData()).value<QObject*>() != label) return;
        window->setProperty(holderKey.constData(), QVariant());
        window->setProperty(key.constData(), QVariant());
      });
    }
    if (same) return;
    window->setProperty(key.constData(), said);
  }
  // The name set here is the change told; once it is set, the label's own
  // text changes (a clock's ticks among them) tell nothing by themselves.
  if (label->accessibleName() == said) {
    QAccessibleEvent changed(label, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
  } else {
    label->setAccessibleName(said);
  }
  if (label->property(kResultMark).toBool()) announceAlert(label);
}

// A line still being built is told once it shows, in the window it shows in.
class TellWhenShown : public QObject {
 public:
  explicit TellWhenShown(QWidget* label) : QObject(label) {
    setObjectName(QStringLiteral("tavruneLiveShow"));
    label->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && event->type() == QEvent::Show) {
      tell(static_cast<QWidget*>(watched));
      deleteLater();
    }
    return false;
  }
};

}  // namespace

void setLiveLine(QWidget* label, const QString& said, LiveLineKind kind) {
  if (!label) return;
  const bool result = kind == LiveLineKind::Result;
  setAccessibleRole(label, result ? QAccessible::AlertMessage : QAccessible::StatusBar);
  label->setProperty(kSaidMark, said);
  label->setProperty(kResultMark, result);
  if (label->isVisible()) {
    tell(label);
  } else if (!label->findChild<QObject*>(QStringLiteral("tavruneLiveShow"), Qt::FindDirectChildrenOnly)) {
    new TellWhenShown(label);
  }
}

std::optional<QString> liveLineSaid(const QWidget* widget) {
  const QVariant said = widget ? widget->property(kSaidMark) : QVariant();
  if (!said.isValid()) return std::nullopt;
  return said.toString();
}

}  // namespace tavrune
