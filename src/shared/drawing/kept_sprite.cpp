#include "shared/drawing/kept_sprite.h"

#include "shared/drawing/drawn_once.h"

#include <QImage>
#include <QPainter>
#include <QtMath>

namespace tavrune {

void drawKeptSprite(QPainter& p, QPointF centre, qreal reach, const QString& what, const std::function<void(QPainter&)>& draw) {
  const QTransform device = p.deviceTransform();
  const qreal scale = device.m11();
  if (device.type() > QTransform::TxScale || scale <= 0 || !qFuzzyCompare(scale, device.m22())) {
    p.save();
    p.translate(centre);
    draw(p);
    p.restore();
    return;
  }
  // Where the centre lands on the device: the whole pixel the picture is
  // copied to, and the part of a pixel the shapes are drawn at within it.
  const QPointF at = device.map(centre);
  const QPoint whole(qFloor(at.x()), qFloor(at.y()));
  const QPointF part = at - whole;
  const int half = qCeil(reach * scale) + 2;
  // One per thread: the board painters draw on the pool.
  static thread_local BoundedMemo<QImage> sprites(256);
  const QString key = what + QStringLiteral("|%1|%2|%3").arg(scale, 0, 'g', 6).arg(part.x(), 0, 'g', 6).arg(part.y(), 0, 'g', 6);
  const QImage sprite = sprites.get(key, [&] {
    QImage image(2 * half, 2 * half, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter on(&image);
    on.setRenderHints(p.renderHints());
    on.translate(half + part.x(), half + part.y());
    on.scale(scale, scale);
    draw(on);
    return image;
  });
  // What stays without a world transform (the device's pixel ratio, a
  // widget's offset) maps the picture's pixels one to one.
  p.save();
  p.setWorldTransform(QTransform());
  const QTransform rest = p.deviceTransform();
  QImage placed = sprite;
  placed.setDevicePixelRatio(rest.m11());
  p.drawImage(rest.inverted().map(QPointF(whole.x() - half, whole.y() - half)), placed);
  p.restore();
}

}  // namespace tavrune
