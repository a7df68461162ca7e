#pragma once

#include <qcoro/qcorotask.h>

namespace tavrune {

// "halvoret/app_identity" "reassert": re-applies the application's identity
// with the Windows shell. Errors are ignored.
QCoro::Task<> reassertAppIdentity();

// "tavrune/taskbar" "setBadge" {"count"}. Errors are ignored.
QCoro::Task<> setTaskbarBadge(int count);

}  // namespace tavrune
