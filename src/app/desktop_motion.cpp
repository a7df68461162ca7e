#include "app/desktop_motion.h"

#include "shared/responsive/responsive_context.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace tavrune {

void applyDesktopAnimations(bool enabled) {
  // The toolkit's own blink, as the first call finds it.
  static const int blinkMs = QGuiApplication::styleHints()->cursorFlashTime();
  setPlatformDisablesAnimations(!enabled);
  QGuiApplication::styleHints()->setCursorFlashTime(enabled ? blinkMs : 0);
}

}  // namespace tavrune
