#include "shared/desktop/input_activity_watcher.h"

#include "core/time/clock.h"

#include <QCoreApplication>
#include <QEvent>

namespace tavrune {

InputActivityWatcher::InputActivityWatcher(qint64 quietMs, QObject* parent)
    : QObject(parent), quietMs_(quietMs), lastInputMs_(Clock::instance().nowMs()) {
  timer_ = Clock::instance().createTimer(this);
  timer_->setSingleShot(true);
  connect(timer_, &Timer::timeout, this, &InputActivityWatcher::quietDue);
  timer_->start(quietMs_);
  QCoreApplication::instance()->installEventFilter(this);
}

bool InputActivityWatcher::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    // A key a shortcut takes never arrives as a press; the check for an
    // override that comes first does, for every key.
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::InputMethod:
      // Seen once per receiver on its way up; a stamp again is harmless.
      lastInputMs_ = Clock::instance().nowMs();
      if (quiet_) {
        quiet_ = false;
        timer_->start(quietMs_);
        Q_EMIT quietChanged(false);
      }
      break;
    default: break;
  }
  return QObject::eventFilter(watched, event);
}

void InputActivityWatcher::quietDue() {
  const qint64 left = lastInputMs_ + quietMs_ - Clock::instance().nowMs();
  if (left > 0) {
    timer_->start(left);
    return;
  }
  quiet_ = true;
  Q_EMIT quietChanged(true);
}

}  // namespace tavrune
