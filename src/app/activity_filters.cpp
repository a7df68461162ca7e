#include "app/activity_filters.h"

#include "core/app_kernel/app_settings.h"
#include "core/platform/idle_heap_trim.h"
#include "core/sound/sound_fx.h"

#include <QKeyEvent>
#include <QWidget>

namespace tavrune {

bool KeyActivityFilter::eventFilter(QObject* watched, QEvent* event) {
  // A press is seen once per receiver on its way; marking twice is harmless.
  if (event->type() == QEvent::KeyPress) {
    if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) AppSettings::touch();
    // What a key sets off (a jump to the newest message, a page swapped)
    // leaves free heap behind once the keys stop.
    IdleHeapTrim::instance().request();
  }
  return false;
}

PointerActivityFilter::PointerActivityFilter(QWidget* window, QObject* parent) : QObject(parent), window_(window) {}

bool PointerActivityFilter::inWindow(QObject* watched) const {
  if (!window_) return false;
  // Dialogs and popup menus are windows of their own under the client's
  // window: the walk goes on across their borders, where isAncestorOf stops.
  for (auto* widget = qobject_cast<QWidget*>(watched); widget; widget = widget->parentWidget()) {
    if (widget == window_) return true;
  }
  return false;
}

bool PointerActivityFilter::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::Wheel) return false;
  if (!inWindow(watched)) return false;
  AppSettings::touch();
  IdleHeapTrim::instance().request();
  if (type == QEvent::MouseButtonPress) SoundFx::instance().primeAudioOnGesture();
  return false;
}

WindowLifecycleFilter::WindowLifecycleFilter(QWidget* window, std::function<void(Change)> onChange, QObject* parent)
    : QObject(parent), window_(window), onChange_(std::move(onChange)) {
  if (window) window->installEventFilter(this);
}

bool WindowLifecycleFilter::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_ || !onChange_) return false;
  switch (event->type()) {
    case QEvent::WindowStateChange:
      onChange_(window_->isMinimized() ? Change::Hidden : Change::Shown);
      break;
    case QEvent::Hide: onChange_(Change::Hidden); break;
    case QEvent::Show:
      if (!window_->isMinimized()) onChange_(Change::Shown);
      break;
    default: break;
  }
  return false;
}

}  // namespace tavrune
