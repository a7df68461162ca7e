#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace tavrune {

// The block screen's button: the updater's own check first; when that fails
// and the installer address is an http(s) URL, the browser opens it.
QCoro::Task<> applyUpdate(QString installerUrl);
QCoro::Task<> applyUpdate(QString installerUrl, std::function<QCoro::Task<bool>()> checkNow);

}  // namespace tavrune
