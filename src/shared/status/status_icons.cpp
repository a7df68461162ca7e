/*
 * Draws the icons in one colour on a transparent pixmap. statusIconPixmap() scales the 24-unit
 * grid to the asked size and paint() draws the shape, so the coordinates in paint() are grid units
 * whatever the size. backArrowPixmap() takes the finished left arrow and mirrors it for
 * right-to-left layouts.
 */
#include "shared/status/status_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrune {

namespace {

QPainterPath cloud() {
  QPainterPath p;
  p.moveTo(6.5, 19);
  p.cubicTo(3.5, 19, 2, 17, 2, 14.8);
  p.cubicTo(2, 12.6, 3.7, 11, 5.8, 10.8);
  p.cubicTo(6.5, 7.5, 9, 5, 12.5, 5);
  p.cubicTo(16, 5, 18.6, 7.6, 19, 10.9);
  p.cubicTo(21, 11.2, 22.5, 12.8, 22.5, 15);
  p.cubicTo(22.5, 17.3, 20.7, 19, 18.5, 19);
  p.closeSubpath();
  return p;
}

void paint(QPainter& p, StatusIcon icon, const QColor& color) {
  // The pen scales with the grid: 1.8 units are 1.2 at size 16.
  QPen pen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  switch (icon) {
    case StatusIcon::cloudOff:
      p.drawPath(cloud());
      p.drawLine(QPointF(3, 3), QPointF(21, 21));
      break;
    case StatusIcon::cloudSync:
      p.drawPath(cloud());
      // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: this one
      // runs from 30 to 270 degrees, and the short line marks its start.
      p.drawArc(QRectF(9, 10, 7, 7), 30 * 16, 240 * 16);
      p.drawLine(QPointF(15.6, 11.2), QPointF(15.6, 13.4));
      break;
    case StatusIcon::hourglassTop: {
      QPainterPath glass;
      glass.moveTo(6, 2.5);
      glass.lineTo(18, 2.5);
      glass.moveTo(6, 21.5);
      glass.lineTo(18, 21.5);
      glass.moveTo(7, 2.5);
      glass.cubicTo(7, 8, 11, 9.5, 11, 12);
      glass.cubicTo(11, 14.5, 7, 16, 7, 21.5);
      glass.moveTo(17, 2.5);
      glass.cubicTo(17, 8, 13, 9.5, 13, 12);
      glass.cubicTo(13, 14.5, 17, 16, 17, 21.5);
      p.drawPath(glass);
      // Set after the outline is drawn, so the glass stays hollow and the sand is filled.
      p.setBrush(color);
      QPainterPath sand;
      sand.moveTo(8.3, 5);
      sand.lineTo(15.7, 5);
      sand.lineTo(12, 9.8);
      sand.closeSubpath();
      p.drawPath(sand);
      break;
    }
    case StatusIcon::buildCircle: {
      p.drawEllipse(QRectF(2, 2, 20, 20));
      p.drawLine(QPointF(8.5, 15.5), QPointF(13, 11));
      // Runs from 200 to 450 degrees, which leaves the ring open for 110 degrees at the upper
      // left.
      p.drawArc(QRectF(11.5, 6.5, 6, 6), 200 * 16, 250 * 16);
      break;
    }
    case StatusIcon::systemUpdate: {
      p.drawRoundedRect(QRectF(6, 2, 12, 20), 2, 2);
      p.drawLine(QPointF(12, 7), QPointF(12, 15));
      p.drawLine(QPointF(9, 12), QPointF(12, 15));
      p.drawLine(QPointF(15, 12), QPointF(12, 15));
      break;
    }
    case StatusIcon::arrowBack: {
      p.drawLine(QPointF(20, 12), QPointF(4.5, 12));
      p.drawLine(QPointF(11, 5), QPointF(4, 12));
      p.drawLine(QPointF(11, 19), QPointF(4, 12));
      break;
    }
    case StatusIcon::download: {
      p.drawLine(QPointF(12, 3), QPointF(12, 15));
      p.drawLine(QPointF(7, 10), QPointF(12, 15));
      p.drawLine(QPointF(17, 10), QPointF(12, 15));
      p.drawLine(QPointF(5, 20), QPointF(19, 20));
      break;
    }
  }
}

}  // namespace

QPixmap backArrowPixmap(int size, const QColor& color, Qt::LayoutDirection direction) {
  const QPixmap left = statusIconPixmap(StatusIcon::arrowBack, size, color);
  if (direction != Qt::RightToLeft) return left;
  QPixmap right = QPixmap::fromImage(left.toImage().mirrored(true, false));
  // At a ratio of 1, a 24-unit arrow of 48 device pixels would show at twice its size.
  right.setDevicePixelRatio(left.devicePixelRatio());
  return right;
}

QPixmap statusIconPixmap(StatusIcon icon, int size, const QColor& color, qreal devicePixelRatio) {
  QPixmap pixmap(QSize(size, size) * devicePixelRatio);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  // A new pixmap holds undefined pixels until it is filled.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // Leaves the pixel ratio out, as the painter already applies it: at size 16 and ratio 2, one
  // grid unit is 0.67 logical or 1.33 device pixels.
  p.scale(size / 24.0, size / 24.0);
  paint(p, icon, color);
  return pixmap;
}

}  // namespace tavrune
