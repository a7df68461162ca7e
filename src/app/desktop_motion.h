#pragma once

class QObject;

namespace tavrune {

// What the desktop's "animations on or off" choice changes in the app: off
// stops the app's motion as its own reduce-motion setting does, and the
// text caret stands still instead of blinking (a blinking caret repaints its
// field twice a second while nothing else moves). On gives the toolkit's
// blink back, while the user types or clicks (below).
void applyDesktopAnimations(bool enabled);

// As desktops do, the caret stops blinking, shown, once no key or click has
// come in any window for kCaretBlinkTimeoutMs, and blinks again at the next
// one (with the desktop's animations on). The watcher lives with `owner`.
inline constexpr int kCaretBlinkTimeoutMs = 10'000;
void stillCaretBetweenInputs(QObject* owner);

}  // namespace tavrune
