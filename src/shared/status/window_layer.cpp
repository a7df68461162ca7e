#include "shared/status/window_layer.h"

#include "shared/status/app_layer.h"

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
  setGeometry(rect);
  show();
}

bool WindowLayer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) relayout();
  return QWidget::eventFilter(watched, event);
}

}  // namespace tavrune
