#pragma once

namespace tavrune {

// What the desktop's "animations on or off" choice changes in the app: off
// stops the app's motion as its own reduce-motion setting does, and the
// text caret stands still instead of blinking (a blinking caret repaints its
// field twice a second while nothing else moves). On gives the toolkit's
// blink back.
void applyDesktopAnimations(bool enabled);

}  // namespace tavrune
