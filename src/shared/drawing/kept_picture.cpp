#include "shared/drawing/kept_picture.h"

#include "shared/drawing/drawn_once.h"
#include "shared/drawing/kept_sprite.h"

#include <QCache>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace tavrune {

namespace {

// About a screen of photos as the list shows them (some 400 by 300 pixels
// each); the kilobytes are each copy's cost.
constexpr int kKeptKiB = 3 * 1024;

QCache<QString, QImage>& kept() {
  static QCache<QString, QImage> copies(kKeptKiB);
  return copies;
}

void drawInPlace(QPainter& p, const QImage& image, const QRectF& source, const QRectF& target, qreal radius) {
  QPainterPath clip;
  clip.addRoundedRect(target, radius, radius);
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setClipPath(clip, Qt::IntersectClip);
  p.drawImage(target, image, source);
  p.restore();
}

}  // namespace

void drawKeptPicture(QPainter& p, const QImage& image, const QRectF& source, const QRectF& target, qreal radius) {
  if (target.isEmpty() || image.isNull()) return;
  if (keptSpritesDrawnInPlace(p)) {
    drawInPlace(p, image, source, target, radius);
    return;
  }
  const QTransform device = p.deviceTransform();
  const qreal scale = device.m11();
  const QRectF onDevice = device.mapRect(target);
  const QPoint whole(qFloor(onDevice.x()), qFloor(onDevice.y()));
  const QPointF part = onDevice.topLeft() - QPointF(whole);
  const QSize pixels(qCeil(part.x() + onDevice.width()), qCeil(part.y() + onDevice.height()));
  // What stays without a world transform (the device's pixel ratio, a
  // widget's offset) maps the copy's pixels one to one. The copy is kept
  // with that ratio, so drawing it never detaches it.
  p.save();
  p.setWorldTransform(QTransform());
  const QTransform rest = p.deviceTransform();
  // Asked at every paint of every picture in view: whole numbers, appended.
  const QString key = QString::number(image.cacheKey()) + QLatin1Char('|') + QString::number(qRound(source.x() * 16)) +
                      QLatin1Char(',') + QString::number(qRound(source.y() * 16)) + QLatin1Char(',') +
                      QString::number(qRound(source.width() * 16)) + QLatin1Char(',') +
                      QString::number(qRound(source.height() * 16)) + QLatin1Char('|') +
                      QString::number(qRound(onDevice.width() * 64)) + QLatin1Char('x') +
                      QString::number(qRound(onDevice.height() * 64)) + QLatin1Char('|') +
                      QString::number(qRound(part.x() * 64)) + QLatin1Char(',') + QString::number(qRound(part.y() * 64)) +
                      QLatin1Char('|') + QString::number(qRound(radius * scale * 64)) +
                      QLatin1Char('@') + QString::number(qRound(rest.m11() * 64));
  QImage copy;
  if (const QImage* held = kept().object(key)) {
    copy = *held;
  } else {
    copy = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    copy.fill(Qt::transparent);
    QPainter on(&copy);
    on.setRenderHints(p.renderHints() | QPainter::Antialiasing);
    drawInPlace(on, image, source, QRectF(part, onDevice.size()), radius * scale);
    on.end();
    copy.setDevicePixelRatio(rest.m11());
    const int kib = std::max<qsizetype>(1, copy.sizeInBytes() / 1024);
    // A copy larger than the whole hold is drawn and let go.
    if (kib <= kKeptKiB) kept().insert(key, new QImage(copy), kib);
  }
  drawInBands(p, rest.inverted().map(QPointF(whole)), copy);
  p.restore();
}

int keptPictureCount() { return static_cast<int>(kept().size()); }

}  // namespace tavrune
