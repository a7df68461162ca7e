#include "shared/drawing/kept_sprite.h"

#include "shared/drawing/drawn_once.h"

#include <QImage>
#include <QPainter>
#include <QtMath>

#include <atomic>

namespace tavrune {

namespace {

std::atomic<int> keptSpritesDrawnInPlace{0};

}  // namespace

KeptSpritesDrawnInPlace::KeptSpritesDrawnInPlace() { ++keptSpritesDrawnInPlace; }

KeptSpritesDrawnInPlace::~KeptSpritesDrawnInPlace() { --keptSpritesDrawnInPlace; }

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
  if (device.type() > QTransform::TxScale || scale <= 0 || !qFuzzyCompare(scale, device.m22()) ||
      keptSpritesDrawnInPlace.load(std::memory_order_relaxed) > 0) {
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
  QString key = what + QStringLiteral("|%1|%2|%3").arg(scale, 0, 'g', 6).arg(part.x(), 0, 'g', 6).arg(part.y(), 0, 'g', 6);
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

}  // namespace tavrune
