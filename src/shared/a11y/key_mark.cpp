#include "shared/a11y/key_mark.h"

#include "shared/theme/brand.h"

#include <QPainter>

namespace tavrune {

void paintKeyMark(QPainter& painter, const QRect& piece, qreal radius) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  const QRectF ring = QRectF(piece).adjusted(1.5, 1.5, -1.5, -1.5);
  painter.setPen(QPen(QColor(255, 255, 255, 230), 3));
  painter.drawRoundedRect(ring, radius, radius);
  painter.setPen(QPen(kBrand(), 2));
  painter.drawRoundedRect(ring, radius, radius);
  painter.restore();
}

}  // namespace tavrune
