/*
 * Sets the property that the style sheet's *[darkSurface="true"] descendant selectors match.
 */
#include "shared/theme/dark_surface.h"

#include <QWidget>

namespace tavrune {

void markDarkSurface(QWidget* widget) {
  if (!widget) return;
  widget->setProperty("darkSurface", true);
}

}  // namespace tavrune
