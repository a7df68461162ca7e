#include "shared/desktop/full_screen_hold.h"

namespace tavrune {

void FullScreenHold::take(QWidget* window) {
  if (held_ || !window) return;
  window_ = window;
  before_ = window->windowState();
  held_ = true;
  // Switching can fail on some desktops; the view still works in the window.
  if (!before_.testFlag(Qt::WindowFullScreen)) window->setWindowState(before_ | Qt::WindowFullScreen);
}

void FullScreenHold::release() {
  if (!held_) return;
  held_ = false;
  if (!window_ || before_.testFlag(Qt::WindowFullScreen)) return;
  window_->setWindowState(before_);
}

}  // namespace tavrune
