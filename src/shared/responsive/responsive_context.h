#pragma once

#include "core/format_helpers/size_class.h"

#include <QSize>

class QWidget;

namespace tavrune {

// The size getters of a view, read from its window's current size (the
// application's primary screen when the view has no window yet). Callers
// that depend on them rebuild on resize.
class ResponsiveContext {
 public:
  explicit ResponsiveContext(const QWidget* view);
  explicit ResponsiveContext(QSize size) : size_(size) {}

  int screenW() const { return size_.width(); }
  int screenH() const { return size_.height(); }
  SizeClass sizeClass() const { return sizeClassForWidth(size_.width()); }
  bool isPhone() const { return sizeClass() == SizeClass::phone; }
  bool isCompact() const { return isCompactWidth(size_.width()); }
  bool isShortViewport() const { return isShortHeight(size_.height()); }
  // A desktop window is never a phone in landscape.
  bool isPhoneLandscape() const { return false; }

  template <typename T>
  const T& responsive(const T& phone, const T& tablet, const T& desktop) const {
    return pickBySizeClass(sizeClass(), phone, tablet, desktop);
  }

 private:
  QSize size_;
};

// The wanted width, or the window's width less 32 when that is smaller.
int panelWidth(const QWidget* view, int wanted);

// Zero when the app's reduce-motion setting is on or the platform asks for no
// animations; else `durationMs`.
int animDuration(int durationMs);

// The platform's "no animations" wish (tests and accessibility hooks set it).
bool platformDisablesAnimations();
void setPlatformDisablesAnimations(bool disabled);

}  // namespace tavrune
