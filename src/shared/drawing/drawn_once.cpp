#include "shared/drawing/drawn_once.h"

#include <QPaintDevice>
#include <QPainter>

namespace tavrune {

QPixmap DrawnOnce::picture(const QString& what, QSize pixels, qreal ratio, const std::function<void(QPainter&)>& draw) {
  const QString key =
      what + QStringLiteral("|%1x%2@%3").arg(pixels.width()).arg(pixels.height()).arg(QString::number(ratio, 'g', 6));
  return memo_.get(key, [&] {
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

qreal paintRatio(const QPainter& p) { return p.device() ? p.device()->devicePixelRatioF() : 1.0; }

}  // namespace tavrune
