#pragma once

#include <functional>

class QWidget;

namespace tavrune {

// Runs work once the window has put its first frame on the screen (its first
// update has been painted and handed to the display), so that what the first
// screen does not need (audio devices, sound effects) costs the start nothing.
// At once when that frame has already been shown or there is no window;
// never when the window goes before its first frame. Works queued for one window run in the order they were queued.
void afterFirstFrame(QWidget* window, std::function<void()> work);

}  // namespace tavrune
