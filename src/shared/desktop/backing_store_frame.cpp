#include "shared/desktop/backing_store_frame.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QPainter>
#include <QWidget>

namespace tavrune {

namespace {

// Platforms whose backing store is one client-side image that is only read
// when flushed, so that drawing into it between two paints is seen at the
// next flush and nowhere else.
bool keepsOneImage() {
  static const bool kept = [] {
    const QString name = QGuiApplication::platformName();
    return name == QLatin1String("xcb") || name == QLatin1String("offscreen");
  }();
  return kept;
}

}  // namespace

std::optional<QRect> unobscuredInWindow(const QWidget& widget) {
  const QWidget* top = widget.window();
  QRect shown = widget.rect();
  for (const QWidget* w = &widget; w != top; w = w->parentWidget()) {
    if (w->graphicsEffect() || !w->mask().isEmpty()) return std::nullopt;
    const QWidget* parent = w->parentWidget();
    shown = shown.translated(w->pos()) & parent->rect();
    // Later children lie over earlier ones.
    const QObjectList& siblings = parent->children();
    for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(w)) + 1; i < siblings.size(); ++i) {
      const QWidget* above = qobject_cast<const QWidget*>(siblings.at(i));
      if (above && !above->isWindow() && above->isVisible() && above->geometry().intersects(shown)) {
        return std::nullopt;
      }
    }
  }
  if (top->graphicsEffect() || !top->mask().isEmpty()) return std::nullopt;
  return shown;
}

bool paintIntoBackingStore(QWidget& widget, const std::function<void(QPainter&)>& paint) {
  if (!keepsOneImage() || !widget.isVisible() || !widget.updatesEnabled()) return false;
  QWidget* top = widget.window();
  QBackingStore* store = top->backingStore();
  if (!store || !top->windowHandle() || store->size().isEmpty()) return false;
  QPaintDevice* device = store->paintDevice();
  if (!device || device->devType() != QInternal::Image ||
      !qFuzzyCompare(device->devicePixelRatioF(), widget.devicePixelRatioF())) {
    return false;
  }
  const std::optional<QRect> shown = unobscuredInWindow(widget);
  if (!shown || shown->isEmpty()) return false;
  {
    QPainter painter(device);
    painter.setClipRect(*shown);
    painter.translate(widget.mapTo(top, QPoint(0, 0)));
    paint(painter);
  }
  store->flush(QRegion(*shown));
  return true;
}

}  // namespace tavrune
