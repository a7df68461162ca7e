/*
 * Works out the size that views lay themselves out by, and how long animations run. panelWidth
 * reads the width through a ResponsiveContext, while animDuration combines the app setting with a
 * process-wide flag.
 */
#include "shared/responsive/responsive_context.h"

#include "core/app_kernel/app_settings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tavrune {

namespace {

bool& animationsDisabled() {
  static bool disabled = false;
  return disabled;
}

// A null view or an empty window size falls through to the primary screen. With no screen either,
// the size is invalid and both sides are -1.
QSize sizeOf(const QWidget* view) {
  if (view) {
    const QWidget* window = view->window();
    if (window && !window->size().isEmpty()) return window->size();
  }
  if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->availableSize();
  return {};
}

}  // namespace

ResponsiveContext::ResponsiveContext(const QWidget* view) : size_(sizeOf(view)) {}

int panelWidth(const QWidget* view, int wanted) {
  return static_cast<int>(panelWidthFor(ResponsiveContext(view).screenW(), wanted));
}

int animDuration(int durationMs) {
  return AppSettings::reduceMotion || platformDisablesAnimations() ? 0 : durationMs;
}

bool platformDisablesAnimations() { return animationsDisabled(); }

void setPlatformDisablesAnimations(bool disabled) { animationsDisabled() = disabled; }

}  // namespace tavrune
