#include "shared/widgets/opaque_surface.h"

#include <QEvent>
#include <QPalette>
#include <QWidget>

namespace tavrune {

OpaqueSurface::OpaqueSurface(QWidget* surface, std::function<QColor()> colour)
    : QObject(surface), colour_(std::move(colour)) {
  surface->installEventFilter(this);
  apply(surface);
}

bool OpaqueSurface::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange) {
    // The style polishes the widget when the widget itself handles the
    // event, after this filter: the fill goes back once that is done.
    auto* surface = static_cast<QWidget*>(watched);
    QMetaObject::invokeMethod(this, [this, surface] { apply(surface); }, Qt::QueuedConnection);
  }
  return false;
}

void OpaqueSurface::apply(QWidget* surface) {
  const QColor colour = colour_();
  if (surface->palette().color(surface->backgroundRole()) != colour) {
    QPalette fill = surface->palette();
    fill.setColor(surface->backgroundRole(), colour);
    surface->setPalette(fill);
  }
  surface->setAutoFillBackground(true);
}

}  // namespace tavrune
