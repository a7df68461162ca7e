#include "shared/desktop/backing_store_frame.h"

#include <QBackingStore>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

namespace tavrune {

namespace {

// Platforms whose backing store is one client-side image that is only read
// when flushed, so that drawing into it between two paints is seen at the
// next flush and nowhere else.
bool onX11() {
  static const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
  return x11;
}

bool keepsOneImage() {
  static const bool kept = onX11() || QGuiApplication::platformName() == QLatin1String("offscreen");
  return kept;
}

// Whether the X server reads the window's picture from our memory itself. It
// does where the connection shares memory with it; otherwise (a remote
// display, shared memory turned off, a picture kept apart to swap its
// colours) the toolkit sends only what was painted between its own begin and
// end of a paint, and a frame drawn past them would never be seen.
bool serverReadsTheImage(const QPaintDevice& device) {
  const uchar* bits = static_cast<const QImage&>(device).constBits();
  // The picture moves only when the window is resized: asked once a place.
  static const uchar* lastBits = nullptr;
  static bool lastShared = false;
  if (bits != lastBits) {
    lastBits = bits;
    lastShared = isSharedMapping(bits);
  }
  return lastShared;
}

}  // namespace

bool isSharedMapping(const void* address) {
  // Each line of the process's map: "start-end perms ...", perms as "rw-s".
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return false;
  const auto at = quintptr(address);
  // Read to its end by lines: the file tells no size, so it never seems "at its end".
  for (QByteArray line = maps.readLine(); !line.isEmpty(); line = maps.readLine()) {
    const qsizetype dash = line.indexOf('-');
    const qsizetype space = line.indexOf(' ');
    if (dash <= 0 || space <= dash || line.size() < space + 5) continue;
    bool okFrom = false, okTo = false;
    const quintptr from = line.left(dash).toULongLong(&okFrom, 16);
    const quintptr to = line.mid(dash + 1, space - dash - 1).toULongLong(&okTo, 16);
    if (okFrom && okTo && from <= at && at < to) return line.at(space + 4) == 's';
  }
  return false;
}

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
  if (onX11() && !serverReadsTheImage(*device)) return false;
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
