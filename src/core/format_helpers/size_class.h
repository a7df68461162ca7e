#pragma once

#include <QString>

namespace tavrune {

enum class SizeClass { phone, tablet, desktop };

// "SizeClass.phone", "SizeClass.tablet", "SizeClass.desktop".
QString toString(SizeClass sizeClass);

// The breakpoints of the window, in logical pixels.
SizeClass sizeClassForWidth(double width);
bool isCompactWidth(double width);
bool isShortHeight(double height);

// The wanted width of a panel, or the screen width less a 16 px margin each side.
double panelWidthFor(double screenWidth, double wanted);

template <typename T>
const T& pickBySizeClass(SizeClass sizeClass, const T& phone, const T& tablet, const T& desktop) {
  switch (sizeClass) {
    case SizeClass::phone:
      return phone;
    case SizeClass::tablet:
      return tablet;
    case SizeClass::desktop:
      break;
  }
  return desktop;
}

}  // namespace tavrune
