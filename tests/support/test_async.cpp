#include "support/test_async.h"

#include <QEventLoop>
#include <QThread>

namespace tavrune::testing {

void settlePosted() {
  // A layout shows a widget added to a shown parent by a queued call, and a
  // view rebuilt in this turn leaves its old widgets to a deferred delete,
  // still visible and found by name: both settle here, as they do before a
  // user could see the turn. A second pass delivers what the first posted (a
  // zero-time single shot is a posted call too).
  for (int pass = 0; pass < 2; ++pass) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

bool spinUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    // Settled once it holds, and looked at again: it may have held only
    // through a widget on its way out.
    if (done()) {
      settlePosted();
      if (done()) return true;
    }
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
}

namespace detail {

bool processUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

}  // namespace detail

}  // namespace tavrune::testing
