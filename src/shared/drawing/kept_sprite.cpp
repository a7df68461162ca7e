#include "shared/drawing/kept_sprite.h"

#include "shared/drawing/drawn_once.h"

#include <QImage>
#include <QPainter>
#include <QtMath>

namespace tavrune {

namespace {

bool drawnInPlace(const QTransform& device) {
  return device.type() > QTransform::TxScale || device.m11() <= 0 || !qFuzzyCompare(device.m11(), device.m22());
}

// The size step at or above `pixels`: 2^(step / 8).
int sizeStep(qreal pixels) { return qCeil(8 * std::log2(std::max(pixels, 1.0))); }
qreal stepSize(int step) { return std::exp2(step / 8.0); }

}  // namespace

bool keptSpritesDrawnInPlace(const QPainter& p) { return drawnInPlace(p.deviceTransform()); }

void drawKeptSprite(QPainter& p, QPointF centre, qreal reach, const QString& what, const std::function<void(QPainter&)>& draw) {
  drawKeptSprite(p, centre, QSizeF(reach, reach), what, draw);
}

void drawKeptSprite(QPainter& p, QPointF centre, QSizeF reach, const QString& what, const std::function<void(QPainter&)>& draw) {
  drawKeptSprite(p, centre, reach, what, 0, 0, [&](QPainter& on, qreal) { draw(on); });
}

void drawKeptSprite(QPainter& p, QPointF centre, QSizeF reach, const QString& what, qreal value, qreal step,
                    const std::function<void(QPainter&, qreal)>& draw) {
  const QTransform device = p.deviceTransform();
  const qreal scale = device.m11();
  if (drawnInPlace(device)) {
    p.save();
    p.translate(centre);
    draw(p, value);
    p.restore();
    return;
  }
  const qint64 steps = step > 0 ? qRound64(value / step) : 0;
  // Where the centre lands on the device: the whole pixel the picture is
  // copied to, and the part of a pixel the shapes are drawn at within it.
  const QPointF at = device.map(centre);
  const QPoint whole(qFloor(at.x()), qFloor(at.y()));
  const QPointF part = at - whole;
  const int halfWidth = qCeil(reach.width() * scale) + 2;
  const int halfHeight = qCeil(reach.height() * scale) + 2;
  // One per thread: the board painters draw on the pool.
  static thread_local BoundedMemo<QImage> sprites(256);
  // Asked at every paint of every row: whole numbers, appended (a millionth
  // of the scale, a 4096th of a pixel), not decimals formatted.
  QString key = what + QLatin1Char('|') + QString::number(qRound64(scale * 1e6)) + QLatin1Char('|') +
                QString::number(qRound(part.x() * 4096)) + QLatin1Char('|') + QString::number(qRound(part.y() * 4096));
  if (step > 0) key += QLatin1Char('#') + QString::number(steps);
  const QImage sprite = sprites.get(key, [&] {
    QImage image(2 * halfWidth, 2 * halfHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter on(&image);
    on.setRenderHints(p.renderHints());
    on.translate(halfWidth + part.x(), halfHeight + part.y());
    on.scale(scale, scale);
    draw(on, step > 0 ? steps * step : value);
    return image;
  });
  // What stays without a world transform (the device's pixel ratio, a
  // widget's offset) maps the picture's pixels one to one.
  p.save();
  p.setWorldTransform(QTransform());
  const QTransform rest = p.deviceTransform();
  QImage placed = sprite;
  placed.setDevicePixelRatio(rest.m11());
  // Placed by its own size: one kept at another step may reach further.
  p.drawImage(rest.inverted().map(QPointF(whole.x() - sprite.width() / 2, whole.y() - sprite.height() / 2)), placed);
  p.restore();
}

void drawKeptScaled(QPainter& p, const QRectF& shape, const QString& what,
                    const std::function<void(QPainter&, const QRectF&)>& draw) {
  const QTransform device = p.deviceTransform();
  if (shape.isEmpty() || drawnInPlace(device)) {
    draw(p, shape);
    return;
  }
  const QRectF onDevice = device.mapRect(shape);
  const int across = sizeStep(onDevice.width());
  const int down = sizeStep(onDevice.height());
  const QSizeF kept(stepSize(across), stepSize(down));
  // Room round the shape for its antialiased rim, and for the smooth
  // scaling to fade into.
  constexpr int kMargin = 2;
  static thread_local BoundedMemo<QImage> sprites(256);
  const QString key = what + QLatin1Char('|') + QString::number(across) + QLatin1Char('x') + QString::number(down);
  const QImage sprite = sprites.get(key, [&] {
    QImage image(qCeil(kept.width()) + 2 * kMargin, qCeil(kept.height()) + 2 * kMargin, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter on(&image);
    on.setRenderHints(p.renderHints());
    draw(on, QRectF(QPointF(kMargin, kMargin), kept));
    return image;
  });
  const qreal sx = onDevice.width() / kept.width();
  const qreal sy = onDevice.height() / kept.height();
  const QRectF target(onDevice.x() - kMargin * sx, onDevice.y() - kMargin * sy, sprite.width() * sx, sprite.height() * sy);
  p.save();
  p.setWorldTransform(QTransform());
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(p.deviceTransform().inverted().mapRect(target), sprite);
  p.restore();
}

}  // namespace tavrune
