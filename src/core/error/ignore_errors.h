#pragma once

#include <qcoro/qcorotask.h>

namespace tavrune {

// Awaits `task` and drops whatever error it ends with: for work whose failure has
// no one to tell (a hotkey, a native request, a best-effort clean-up). Called
// without co_await it runs on by itself, which is how the fire-and-forget callers
// use it; runUnawaited in the app frame is the form that reports such errors.
QCoro::Task<> ignoreErrors(QCoro::Task<> task);

}  // namespace tavrune
