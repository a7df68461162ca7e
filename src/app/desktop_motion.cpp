#include "app/desktop_motion.h"

#include "shared/desktop/input_activity_watcher.h"
#include "shared/responsive/responsive_context.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace tavrune {

namespace {

// The caret blinks while the desktop animates and the user is at the keys.
// Every text field follows the toolkit's flash time as it changes, and one
// set to 0 draws its caret and stops its timer.
struct CaretBlink {
  // The toolkit's own blink, as the first use finds it.
  int blinkMs = QGuiApplication::styleHints()->cursorFlashTime();
  bool animations = true;
  bool inputQuiet = false;

  void apply() const { QGuiApplication::styleHints()->setCursorFlashTime(animations && !inputQuiet ? blinkMs : 0); }
};

CaretBlink& caretBlink() {
  static CaretBlink blink;
  return blink;
}

}  // namespace

void applyDesktopAnimations(bool enabled) {
  setPlatformDisablesAnimations(!enabled);
  caretBlink().animations = enabled;
  caretBlink().apply();
}

void stillCaretBetweenInputs(QObject* owner) {
  auto* watcher = new InputActivityWatcher(kCaretBlinkTimeoutMs, owner);
  caretBlink().inputQuiet = watcher->quiet();
  caretBlink().apply();
  QObject::connect(watcher, &InputActivityWatcher::quietChanged, watcher, [](bool quiet) {
    caretBlink().inputQuiet = quiet;
    caretBlink().apply();
  });
  // Without a watcher the blink follows the desktop alone.
  QObject::connect(watcher, &QObject::destroyed, QGuiApplication::styleHints(), [] {
    caretBlink().inputQuiet = false;
    caretBlink().apply();
  });
}

}  // namespace tavrune
