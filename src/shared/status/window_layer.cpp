/*
 * Keeps a layer on the rectangle layerRect() gives and hides it when that is empty. Resizes of the
 * parent, seen through an event filter, run relayout() again. The constructor places nothing, as
 * layerRect() is pure virtual there, so the first relayout() has to come from elsewhere.
 */
#include "shared/status/window_layer.h"

#include "shared/status/app_layer.h"

#include <QCoreApplication>
#include <QEvent>

namespace tavrune {

WindowLayer::WindowLayer(QWidget* parent) : QWidget(parent) {
  markAppLayer(this);
  if (parent) parent->installEventFilter(this);
}

void WindowLayer::relayout() {
  QWidget* parent = parentWidget();
  if (!parent) return;
  const QRect rect = layerRect(parent->rect());
  if (rect.isEmpty()) {
    hide();
    return;
  }
  // Read before the geometry is set and the layer shown, which would make both tests false.
  const bool moved = rect != geometry() || isHidden();
  setGeometry(rect);
  show();
  // Notes placed round the layer (the snack bar) look for their place again.
  if (moved && window() != this) QCoreApplication::postEvent(window(), new QEvent(QEvent::LayoutRequest));
}

bool WindowLayer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) relayout();
  return QWidget::eventFilter(watched, event);
}

}  // namespace tavrune
