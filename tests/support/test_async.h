#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

namespace tavrune::testing {

// Delivers the events already posted (queued calls, layout shows) and then
// the deferred deletes, so that no widget a turn replaced is still found.
void settlePosted();

// Processes events until `done` holds or `timeoutMs` of wall time has passed.
// For waiting on real loopback I/O only; timers are driven by a VirtualClock.
// Posted events and deferred deletes are settled before every look, so
// `done` (and whatever the caller looks up once it holds) never sees a widget
// that is about to be deleted, nor misses one a layout has yet to show.
bool spinUntil(const std::function<bool()>& done, int timeoutMs = 5000);

namespace detail {
// Processes events until `done` holds, settling nothing: what `done` ran
// posted comes at the next turn. The loop under await().
bool processUntil(const std::function<bool()>& done, int timeoutMs);
// After a task has finished: no widget it let go of is found any more.
inline void dropDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
}  // namespace detail

// Starts a coroutine lambda and keeps the lambda object (and so its
// captures) alive until the coroutine ends. A coroutine lambda called as a
// temporary — [&]() -> Task<> {...}() — dangles its captures after the first
// suspension.
template <typename F>
QCoro::Task<> launch(F fn) {
  co_await fn();
}

// Runs a task to completion on the event loop and returns its value; an
// exception thrown by the task is rethrown here. (QCoro::waitFor never
// returns when the awaited task throws.) Returns once the task has ended,
// its deferred deletes done; unlike spinUntil, it settles no other posted
// events, so a test can still see what a task leaves for a later turn.
template <typename T>
T await(QCoro::Task<T>&& task, int timeoutMs = 10000) {
  std::optional<T> value;
  std::exception_ptr error;
  bool done = false;
  auto runner = [](QCoro::Task<T> t, std::optional<T>& v, std::exception_ptr& e, bool& d) -> QCoro::Task<> {
    try {
      v.emplace(co_await std::move(t));
    } catch (...) {
      e = std::current_exception();
    }
    d = true;
  }(std::move(task), value, error, done);
  if (!detail::processUntil([&] { return done; }, timeoutMs)) throw std::runtime_error("await: task did not finish in time");
  detail::dropDeferredDeletes();
  if (error) std::rethrow_exception(error);
  return std::move(*value);
}

inline void await(QCoro::Task<>&& task, int timeoutMs = 10000) {
  std::exception_ptr error;
  bool done = false;
  auto runner = [](QCoro::Task<> t, std::exception_ptr& e, bool& d) -> QCoro::Task<> {
    try {
      co_await std::move(t);
    } catch (...) {
      e = std::current_exception();
    }
    d = true;
  }(std::move(task), error, done);
  if (!detail::processUntil([&] { return done; }, timeoutMs)) throw std::runtime_error("await: task did not finish in time");
  detail::dropDeferredDeletes();
  if (error) std::rethrow_exception(error);
}

}  // namespace tavrune::testing
