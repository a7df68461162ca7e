/*
 * Sorts window sizes by fixed breakpoints and fits panels to the screen.
 */
#include "core/format_helpers/size_class.h"

namespace tavrune {

QString toString(SizeClass sizeClass) {
  switch (sizeClass) {
    case SizeClass::phone:
      return QStringLiteral("SizeClass.phone");
    case SizeClass::tablet:
      return QStringLiteral("SizeClass.tablet");
    case SizeClass::desktop:
      break;
  }
  return QStringLiteral("SizeClass.desktop");
}

// Each limit belongs to the larger class: 600 is a tablet, 1024 a desktop.
SizeClass sizeClassForWidth(double width) {
  if (width < 600) return SizeClass::phone;
  if (width < 1024) return SizeClass::tablet;
  return SizeClass::desktop;
}

bool isCompactWidth(double width) { return width < 900; }

bool isShortHeight(double height) { return height < 460; }

// For a wanted width of 400, a screen of 432 gives 400 and one of 431 gives 399.
double panelWidthFor(double screenWidth, double wanted) {
  return screenWidth >= wanted + 32 ? wanted : screenWidth - 32;
}

}  // namespace tavrune
