#include "shared/drawing/drawn_once.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace tavrune {

QString DrawnOnce::keyOf(const QString& what, QSize pixels, qreal ratio) {
  // Asked for by every paint of every kept picture: appended, not formatted.
  return what + QLatin1Char('|') + QString::number(pixels.width()) + QLatin1Char('x') + QString::number(pixels.height()) +
         QLatin1Char('@') + QString::number(ratio, 'g', 6);
}

QPixmap DrawnOnce::picture(const QString& what, QSize pixels, qreal ratio, const std::function<void(QPainter&)>& draw) {
  return memo_.get(keyOf(what, pixels, ratio), [&] {
    QPixmap pixmap(pixels);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    painter.end();
    return pixmap;
  });
}

QPixmap DrawnOnce::opaquePicture(const QString& what, QSize pixels, qreal ratio, const std::function<void(QPainter&)>& draw) {
  return memo_.get(keyOf(what, pixels, ratio) + QStringLiteral("|opaque"), [&] {
    QImage image(pixels, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    painter.end();
    return QPixmap::fromImage(std::move(image));
  });
}

qreal paintRatio(const QPainter& p) { return p.device() ? p.device()->devicePixelRatioF() : 1.0; }

namespace {

constexpr int kBandRows = 60;

template <typename Picture, typename Draw>
void drawPictureInBands(QPainter& p, QPointF at, const Picture& picture, Draw&& draw) {
  const qreal ratio = picture.devicePixelRatio();
  for (int top = 0; top < picture.height(); top += kBandRows) {
    const int rows = std::min(kBandRows, picture.height() - top);
    draw(QRectF(at.x(), at.y() + top / ratio, picture.width() / ratio, rows / ratio), QRectF(0, top, picture.width(), rows));
  }
}

}  // namespace

void drawInBands(QPainter& p, QPointF at, const QPixmap& picture) {
  drawPictureInBands(p, at, picture, [&](const QRectF& to, const QRectF& from) { p.drawPixmap(to, picture, from); });
}

void drawInBands(QPainter& p, QPointF at, const QImage& picture) {
  drawPictureInBands(p, at, picture, [&](const QRectF& to, const QRectF& from) { p.drawImage(to, picture, from); });
}

}  // namespace tavrune
