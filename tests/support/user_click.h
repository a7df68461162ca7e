#pragma once

// Pressing a control the way a user does: the pointer goes to the middle of
// the part of the control the user sees and the button goes down there, on
// the control's window, so that whatever is drawn on top at that point gets
// the press, as it would under a real pointer. Clicking the widget object
// itself would reach it even under a cover or past a child that swallows
// the press; this fails instead, and names the widget that took it.

#include "core/time/clock.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QRect>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace tavrune::testing {

struct UserPress {
  Qt::MouseButton button = Qt::LeftButton;
  // How long the button stays down: 0 for a click, the control's long-press
  // time for a long press. Virtual time when a VirtualClock is installed.
  qint64 holdMs = 0;
  // The part of the control aimed at (its own coordinates), for one row of
  // a list or one action of a menu; the whole control when unset.
  std::optional<QRect> part;
  // Runs while the button is down (a picture of the pressed control).
  std::function<void()> whileHeld;
};

namespace user_click_detail {

// "QLabel 'name' in GuildAvatarButton 'rail_guild_g1'": enough to find the
// widget in the code.
inline std::string describe(const QWidget* w) {
  if (!w) return "nothing";
  const auto one = [](const QWidget* x) {
    QString s = QString::fromLatin1(x->metaObject()->className());
    if (!x->objectName().isEmpty()) s += QStringLiteral(" '%1'").arg(x->objectName());
    return s;
  };
  QString text = one(w);
  int depth = 0;
  for (const QWidget* p = w->parentWidget(); p && depth < 3; p = p->parentWidget(), ++depth) {
    if (p->objectName().isEmpty() && depth > 0) continue;
    text += QStringLiteral(" in ") + one(p);
  }
  return text.toStdString();
}

// The rectangle of `part` of `w` that its ancestors do not clip away, in the
// coordinates of w's window; empty when none of it shows.
inline QRect visibleInWindow(const QWidget* w, QRect part) {
  QRect r = part & w->rect();
  for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget()) {
    r.translate(p->pos());
    r &= p->parentWidget()->rect();
  }
  return r;
}

// Each widget a press or release went to, in order: the one under the
// pointer first, then each parent it was passed on to. The last one took it.
class DeliveryLog final : public QObject {
 public:
  DeliveryLog() { qApp->installEventFilter(this); }
  ~DeliveryLog() override { qApp->removeEventFilter(this); }

  // The address stays after the widget is gone: a press may rightly end
  // the control it reached (a menu item that rebuilds the page).
  struct Delivery {
    QPointer<QWidget> widget;
    const QWidget* address = nullptr;
    std::string described;
  };
  QList<Delivery> presses;
  QList<Delivery> releases;

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return false;
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
      note(presses, w);
    } else if (event->type() == QEvent::MouseButtonRelease) {
      note(releases, w);
    }
    return false;
  }

 private:
  // One delivery only: what a handler's own nested clicks deliver is not
  // the passing on of this one.
  static void note(QList<Delivery>& chain, QWidget* w) {
    if (chain.isEmpty() || (chain.last().widget && chain.last().widget->parentWidget() == w)) {
      chain.append({w, w, describe(w)});
    }
  }
};

inline bool reached(const QList<DeliveryLog::Delivery>& chain, const QWidget* target) {
  for (const DeliveryLog::Delivery& d : chain) {
    if (d.address == target) return true;
  }
  return false;
}

// The widget that took the delivery last, as it was when it took it.
inline std::string taker(const QList<DeliveryLog::Delivery>& chain) {
  return chain.isEmpty() ? describe(nullptr) : chain.last().described;
}


// Holds the button down for `ms` of the app's time.
inline void hold(qint64 ms) {
  if (ms <= 0) return;
  if (auto* virtualClock = dynamic_cast<VirtualClock*>(&Clock::instance())) {
    virtualClock->advance(ms);
    QCoreApplication::processEvents();
    return;
  }
  // The system clock: the user keeps the button down that long.
  QElapsedTimer held;
  held.start();
  while (held.elapsed() <= ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace user_click_detail

// What keeps a user from pressing `target` at the middle of its visible
// part (or of `how.part`) now: hidden, disabled, scrolled out of view, under
// a popup or a modal window, or covered at that point by a widget that is
// not part of it. Empty when nothing does.
inline std::string pressBlocker(QWidget* target, const UserPress& how = {}) {
  using namespace user_click_detail;
  if (!target) return "no widget to press";
  const std::string name = describe(target);
  if (!target->isVisible()) return name + " is not shown";
  if (!target->isEnabled()) return name + " is disabled";
  QWidget* top = target->window();
  if (!top->windowHandle()) return name + " has no window on screen";
  const QRect seen = visibleInWindow(target, how.part.value_or(target->rect()));
  if (seen.isEmpty()) return name + " is out of view (clipped by its parents)";
  if (QWidget* popup = QApplication::activePopupWidget(); popup && popup != top) {
    return name + " is behind the open popup " + describe(popup);
  }
  // A window opened from the modal one (a dropdown's list of it) is not blocked by it.
  const auto opensFrom = [](const QWidget* window, const QWidget* modal) {
    for (const QWidget* w = window; w; w = w->parentWidget()) {
      if (w == modal) return true;
    }
    return false;
  };
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != top && !opensFrom(top, modal)) {
    return name + " is in a window blocked by " + describe(modal);
  }
  QWidget* under = top->childAt(seen.center());
  if (!under) under = top;
  if (under != target && !target->isAncestorOf(under)) return name + " is covered at its middle by " + describe(under);
  return {};
}

// Presses `target` as said above, through its window. Fails, without
// pressing, when pressBlocker() names a reason; fails after pressing when a
// child of the target takes the press or the release and does not pass it
// on. `pressed`, when given, tells whether the button went down at all.
inline ::testing::AssertionResult pressAsUser(QWidget* target, UserPress how = {}, bool* pressed = nullptr) {
  using namespace user_click_detail;
  if (pressed) *pressed = false;
  if (const std::string blocker = pressBlocker(target, how); !blocker.empty()) {
    return ::testing::AssertionFailure() << blocker;
  }
  const std::string name = describe(target);
  QWidget* top = target->window();
  QWindow* window = top->windowHandle();
  const QPoint at = visibleInWindow(target, how.part.value_or(target->rect())).center();

  const QPointer<QWidget> aimed(target);
  // The pointer's move lets the loop turn, and a reply handled then may
  // rebuild the page under it: what the press meets is looked at again
  // after the move, with no turn of the loop before the button goes down.
  QTest::mouseMove(window, at);
  if (!aimed) return ::testing::AssertionFailure() << name << " went away as the pointer came to it";
  if (const std::string blocker = pressBlocker(aimed, how); !blocker.empty()) {
    return ::testing::AssertionFailure() << blocker << " once the pointer came to it";
  }
  if (visibleInWindow(aimed, how.part.value_or(aimed->rect())).center() != at) {
    return ::testing::AssertionFailure() << name << " moved as the pointer came to it";
  }
  DeliveryLog log;
  if (pressed) *pressed = true;
  QTest::mousePress(window, how.button, {}, at);
  const bool pressReached = reached(log.presses, target);
  const std::string pressTaker = taker(log.presses);
  QWidget* const popupAfterPress = QApplication::activePopupWidget();
  if (how.whileHeld) how.whileHeld();
  hold(how.holdMs);
  QTest::mouseRelease(window, how.button, {}, at);
  QCoreApplication::processEvents();

  if (!pressReached) {
    return ::testing::AssertionFailure() << "the press on " << name << " was taken by " << pressTaker;
  }
  // The press may have closed the control (a rebuilt page) or opened a
  // popup that now holds the pointer; then the release is not its to get.
  const bool releaseIsTargets = aimed && aimed->isVisible() && !popupAfterPress && !log.releases.isEmpty();
  if (releaseIsTargets && !reached(log.releases, aimed)) {
    return ::testing::AssertionFailure() << "the release on " << name << " was taken by " << taker(log.releases);
  }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult clickAsUser(QWidget* target, Qt::MouseButton button = Qt::LeftButton) {
  UserPress press;
  press.button = button;
  return pressAsUser(target, press);
}

inline ::testing::AssertionResult longPressAsUser(QWidget* target, qint64 holdMs) {
  UserPress press;
  press.holdMs = holdMs;
  return pressAsUser(target, press);
}

}  // namespace tavrune::testing
