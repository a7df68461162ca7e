#include "shared/a11y/focus_ring.h"

#include "shared/theme/brand.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QPainter>

namespace tavrune {

namespace {

constexpr int kRingOutset = 3;

QPointer<FocusRing>& ringInstance() {
  static QPointer<FocusRing> ring;
  return ring;
}

// The last input the user gave: a key press makes the next focus visible.
bool& keyboardLast() {
  static bool last = false;
  return last;
}

// Watches the input and the focus of the whole application.
class FocusRingFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress: keyboardLast() = true; break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::TouchBegin: keyboardLast() = false; break;
      case QEvent::FocusIn: {
        if (!watched->isWidgetType()) break;
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        const bool byKeyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                                reason == Qt::ShortcutFocusReason ||
                                (keyboardLast() && reason != Qt::MouseFocusReason && reason != Qt::ActiveWindowFocusReason);
        // The ring follows the widget that has the focus now (a focus proxy
        // hands it on), so it looks once the event is through.
        QPointer<QWidget> widget(static_cast<QWidget*>(watched));
        QMetaObject::invokeMethod(
            qApp, [widget, byKeyboard] { FocusRing::follow(widget, byKeyboard); }, Qt::QueuedConnection);
        break;
      }
      default: break;
    }
    return false;
  }
};

}  // namespace

void FocusRing::install() {
  static bool installed = false;
  if (installed || !qApp) return;
  installed = true;
  qApp->installEventFilter(new FocusRingFilter(qApp));
  QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
    FocusRing* ring = ringInstance();
    if (ring && ring->target_ != now) ring->attach(nullptr);
  });
}

FocusRing* FocusRing::shown() {
  FocusRing* ring = ringInstance();
  return ring && ring->target_ && ring->isVisible() ? ring : nullptr;
}

bool FocusRing::wants(const QWidget* widget) {
  if (!widget || widget->isWindow()) return false;
  // Lists draw their current row; a widget that spans its window (a scrim
  // holding the focus for its sheet) has no edge to ring.
  if (qobject_cast<const QAbstractItemView*>(widget)) return false;
  if (widget->property("tavruneOwnFocusMark").toBool()) return false;
  const QWidget* top = widget->window();
  return widget->size() != top->size();
}

void FocusRing::follow(QWidget* widget, bool byKeyboard) {
  if (!widget || QApplication::focusWidget() != widget) return;
  if (!byKeyboard || !wants(widget) || !widget->parentWidget()) {
    if (FocusRing* ring = ringInstance()) ring->attach(nullptr);
    return;
  }
  FocusRing* ring = ringInstance();
  if (!ring) {
    ring = new FocusRing(widget->parentWidget());
    ringInstance() = ring;
  }
  ring->attach(widget);
}

FocusRing::FocusRing(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("focusRing"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
}

void FocusRing::attach(QWidget* widget) {
  if (target_) target_->removeEventFilter(this);
  target_ = widget;
  if (!widget) {
    hide();
    return;
  }
  // A sibling of the target, so what covers the target covers the ring too.
  if (parentWidget() != widget->parentWidget()) setParent(widget->parentWidget());
  widget->installEventFilter(this);
  place();
}

void FocusRing::place() {
  if (!target_ || !target_->isVisible()) {
    hide();
    return;
  }
  setGeometry(target_->geometry().adjusted(-kRingOutset, -kRingOutset, kRingOutset, kRingOutset));
  show();
  raise();
  update();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
  if (watched == target_) {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show: place(); break;
      case QEvent::Hide: hide(); break;
      case QEvent::ParentChange: attach(target_); break;
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
  // White outside, the accent inside: seen on dark and light surfaces alike.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 255, 255, 230), 3));
  p.drawRoundedRect(r, 6, 6);
  p.setPen(QPen(kBrand(), 2));
  p.drawRoundedRect(r, 6, 6);
}

}  // namespace tavrune
