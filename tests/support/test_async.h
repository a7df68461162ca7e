#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <qcoro/qcorotask.h>

#include <functional>

namespace tavrune::testing {

// Runs a task to completion on a nested event loop and returns its value.
template <typename T>
T await(QCoro::Task<T>&& task) {
  return QCoro::waitFor(std::move(task));
}
inline void await(QCoro::Task<>&& task) { QCoro::waitFor(std::move(task)); }

// Processes events until `done` holds or `timeoutMs` of wall time has passed.
// For waiting on real loopback I/O only; timers are driven by a VirtualClock.
bool spinUntil(const std::function<bool()>& done, int timeoutMs = 5000);

}  // namespace tavrune::testing
