#pragma once

#include <functional>

class QWidget;

namespace tavrune {

// The retry view shown where a page's first load failed: a cloud-off icon,
// "error_occurred" and a "retry" button that runs `onRetry`.
QWidget* loadFailedView(std::function<void()> onRetry, QWidget* parent = nullptr);

}  // namespace tavrune
