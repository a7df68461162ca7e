#include "shared/widgets/line_icons.h"

#include <QIconEngine>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>

namespace tavrune {

namespace {

QPainterPath bell() {
  QPainterPath p;
  p.moveTo(6, 17);
  p.lineTo(6, 11);
  p.cubicTo(6, 7.5, 8.5, 5, 12, 5);
  p.cubicTo(15.5, 5, 18, 7.5, 18, 11);
  p.lineTo(18, 17);
  p.lineTo(20, 18.5);
  p.lineTo(4, 18.5);
  p.closeSubpath();
  p.moveTo(10, 20.5);
  p.lineTo(14, 20.5);
  return p;
}

QPainterPath magnifier() {
  QPainterPath p;
  p.addEllipse(QPointF(10, 10), 6, 6);
  p.moveTo(14.5, 14.5);
  p.lineTo(20, 20);
  return p;
}

QPainterPath slash() {
  QPainterPath p;
  p.moveTo(4, 4);
  p.lineTo(20, 20);
  return p;
}

// Strokes, in grid units; filled shapes are painted separately.
QPainterPath strokes(Glyph glyph) {
  QPainterPath p;
  switch (glyph) {
    case Glyph::bellRing:
      p = bell();
      p.moveTo(3.5, 9);
      p.quadTo(3.8, 5.5, 6.5, 3.5);
      p.moveTo(20.5, 9);
      p.quadTo(20.2, 5.5, 17.5, 3.5);
      break;
    case Glyph::bellOff:
      p = bell();
      p.addPath(slash());
      break;
    case Glyph::check:
      p.moveTo(5, 12.5);
      p.lineTo(10, 17.5);
      p.lineTo(19.5, 7);
      break;
    case Glyph::campaign:
      p.moveTo(3.5, 9.5);
      p.lineTo(8, 9.5);
      p.lineTo(15, 5.5);
      p.lineTo(15, 18.5);
      p.lineTo(8, 14.5);
      p.lineTo(3.5, 14.5);
      p.closeSubpath();
      p.moveTo(7, 14.5);
      p.lineTo(8.5, 19.5);
      p.moveTo(18, 12);
      p.lineTo(21, 12);
      p.moveTo(17.5, 8);
      p.lineTo(20, 6.5);
      p.moveTo(17.5, 16);
      p.lineTo(20, 17.5);
      break;
    case Glyph::snooze:
      p.addEllipse(QPointF(12, 13), 7.5, 7.5);
      p.moveTo(9.5, 10.5);
      p.lineTo(14.5, 10.5);
      p.lineTo(9.5, 15.5);
      p.lineTo(14.5, 15.5);
      p.moveTo(3, 6);
      p.lineTo(6.5, 3);
      p.moveTo(21, 6);
      p.lineTo(17.5, 3);
      break;
    case Glyph::block:
      p.addEllipse(QPointF(12, 12), 8.5, 8.5);
      p.moveTo(6, 6);
      p.lineTo(18, 18);
      break;
    case Glyph::eyeOff:
      p.moveTo(2.5, 12);
      p.quadTo(12, 2, 21.5, 12);
      p.quadTo(12, 22, 2.5, 12);
      p.addEllipse(QPointF(12, 12), 3, 3);
      p.addPath(slash());
      break;
    case Glyph::zoomIn:
      p = magnifier();
      p.moveTo(7, 10);
      p.lineTo(13, 10);
      p.moveTo(10, 7);
      p.lineTo(10, 13);
      break;
    case Glyph::zoomOut:
      p = magnifier();
      p.moveTo(7, 10);
      p.lineTo(13, 10);
      break;
    case Glyph::rotateRight:
      p.arcMoveTo(QRectF(4.5, 5.5, 15, 15), 60);
      p.arcTo(QRectF(4.5, 5.5, 15, 15), 60, 270);
      p.moveTo(15.8, 3.2);
      p.lineTo(16, 7.2);
      p.lineTo(12.2, 8);
      break;
    case Glyph::clickTarget:
      p.arcMoveTo(QRectF(3, 3, 15, 15), 0);
      p.arcTo(QRectF(3, 3, 15, 15), 0, 270);
      p.arcMoveTo(QRectF(6.5, 6.5, 8, 8), 0);
      p.arcTo(QRectF(6.5, 6.5, 8, 8), 0, 270);
      p.moveTo(11, 11);
      p.lineTo(20.5, 14.5);
      p.lineTo(16, 16);
      p.lineTo(14.5, 20.5);
      p.closeSubpath();
      break;
    case Glyph::code:
      p.moveTo(8, 7);
      p.lineTo(3, 12);
      p.lineTo(8, 17);
      p.moveTo(16, 7);
      p.lineTo(21, 12);
      p.lineTo(16, 17);
      p.moveTo(14, 5);
      p.lineTo(10, 19);
      break;
    case Glyph::sportsController:
      p.moveTo(7, 7.5);
      p.lineTo(17, 7.5);
      p.cubicTo(20, 7.5, 21.5, 12, 21.5, 15);
      p.cubicTo(21.5, 18, 19, 18.5, 17.5, 16.5);
      p.lineTo(16, 14.5);
      p.lineTo(8, 14.5);
      p.lineTo(6.5, 16.5);
      p.cubicTo(5, 18.5, 2.5, 18, 2.5, 15);
      p.cubicTo(2.5, 12, 4, 7.5, 7, 7.5);
      p.moveTo(6, 11);
      p.lineTo(9, 11);
      p.moveTo(7.5, 9.5);
      p.lineTo(7.5, 12.5);
      break;
    case Glyph::smartDisplay:
      p.addRoundedRect(QRectF(3, 5, 18, 14), 2, 2);
      p.moveTo(10, 9);
      p.lineTo(15, 12);
      p.lineTo(10, 15);
      p.closeSubpath();
      break;
    case Glyph::gamePad:
      p.moveTo(9.5, 3.5);
      p.lineTo(14.5, 3.5);
      p.lineTo(14.5, 9.5);
      p.lineTo(20.5, 9.5);
      p.lineTo(20.5, 14.5);
      p.lineTo(14.5, 14.5);
      p.lineTo(14.5, 20.5);
      p.lineTo(9.5, 20.5);
      p.lineTo(9.5, 14.5);
      p.lineTo(3.5, 14.5);
      p.lineTo(3.5, 9.5);
      p.lineTo(9.5, 9.5);
      p.closeSubpath();
      break;
    case Glyph::musicNote:
      p.moveTo(14, 17);
      p.lineTo(14, 4);
      p.lineTo(19, 6.5);
      break;
    case Glyph::camera:
      p.moveTo(3, 8);
      p.lineTo(7.5, 8);
      p.lineTo(9, 5.5);
      p.lineTo(15, 5.5);
      p.lineTo(16.5, 8);
      p.lineTo(21, 8);
      p.lineTo(21, 19);
      p.lineTo(3, 19);
      p.closeSubpath();
      p.addEllipse(QPointF(12, 13), 3.5, 3.5);
      break;
    case Glyph::forum:
      p.addRoundedRect(QRectF(2.5, 3.5, 13, 9.5), 2, 2);
      p.moveTo(5.5, 13);
      p.lineTo(5.5, 16);
      p.lineTo(8.5, 13);
      p.moveTo(18.5, 8);
      p.lineTo(21.5, 8);
      p.lineTo(21.5, 17.5);
      p.lineTo(18.5, 17.5);
      p.lineTo(18.5, 20.5);
      p.lineTo(15.5, 17.5);
      p.lineTo(8.5, 17.5);
      p.lineTo(8.5, 15.5);
      break;
    case Glyph::globe:
      p.addEllipse(QPointF(12, 12), 9, 9);
      p.addEllipse(QPointF(12, 12), 4, 9);
      p.moveTo(3, 12);
      p.lineTo(21, 12);
      break;
    case Glyph::link:
      p.addRoundedRect(QRectF(2.5, 8.5, 10, 7), 3.5, 3.5);
      p.addRoundedRect(QRectF(11.5, 8.5, 10, 7), 3.5, 3.5);
      p.moveTo(8, 12);
      p.lineTo(16, 12);
      break;
    case Glyph::atSign:
    case Glyph::verified:
      break;
  }
  return p;
}

// Draws straight onto `painter`; the verified badge clears its check out of
// what is beneath, so it must land on a transparent pixmap.
void paintRaw(QPainter& painter, const QRectF& box, Glyph glyph, const QColor& color) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(box.topLeft());
  painter.scale(box.width() / 24.0, box.height() / 24.0);
  QPen pen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  switch (glyph) {
    case Glyph::atSign: {
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(QPointF(12, 12), 3.5, 3.5);
      QPainterPath outer;
      outer.moveTo(15.5, 9);
      outer.lineTo(15.5, 13.5);
      outer.cubicTo(15.5, 16.5, 20.5, 16.5, 20.5, 12);
      outer.cubicTo(20.5, 7, 16.5, 3.5, 12, 3.5);
      outer.cubicTo(7.3, 3.5, 3.5, 7.3, 3.5, 12);
      outer.cubicTo(3.5, 16.7, 7.3, 20.5, 12, 20.5);
      outer.lineTo(16, 20.5);
      painter.drawPath(outer);
      break;
    }
    case Glyph::verified: {
      painter.setPen(Qt::NoPen);
      painter.setBrush(color);
      QPainterPath badge;
      constexpr int kPoints = 16;
      for (int i = 0; i < kPoints; ++i) {
        const qreal r = i % 2 == 0 ? 10.5 : 8.8;
        const QPointF pt = QPointF(12, 12) + QPointF(r * qCos(i * M_PI / (kPoints / 2)), r * qSin(i * M_PI / (kPoints / 2)));
        if (i == 0) {
          badge.moveTo(pt);
        } else {
          badge.lineTo(pt);
        }
      }
      badge.closeSubpath();
      painter.drawPath(badge);
      painter.setCompositionMode(QPainter::CompositionMode_Clear);
      painter.setPen(QPen(Qt::black, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      painter.setBrush(Qt::NoBrush);
      QPainterPath tick;
      tick.moveTo(7.5, 12.5);
      tick.lineTo(10.5, 15.5);
      tick.lineTo(16.5, 9);
      painter.drawPath(tick);
      break;
    }
    default:
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      painter.drawPath(strokes(glyph));
      if (glyph == Glyph::musicNote) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QPointF(11, 17), 3.2, 2.6);
      }
      break;
  }
  painter.restore();
}

}  // namespace

void paintGlyph(QPainter& painter, const QRectF& box, Glyph glyph, const QColor& color) {
  if (glyph == Glyph::verified) {
    const QPixmap pixmap = glyphPixmap(glyph, qCeil(box.width()), color);
    painter.drawPixmap(box, pixmap, QRectF(pixmap.rect()));
    return;
  }
  paintRaw(painter, box, glyph, color);
}

QPixmap glyphPixmap(Glyph glyph, int size, const QColor& color, qreal devicePixelRatio) {
  QPixmap pixmap(QSize(size, size) * devicePixelRatio);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  paintRaw(painter, QRectF(0, 0, size, size), glyph, color);
  return pixmap;
}

QLabel* glyphLabel(Glyph glyph, int size, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setPixmap(glyphPixmap(glyph, size, color));
  label->setFixedSize(size, size);
  return label;
}

namespace {

// White strokes; views that show state tint the icon (tintedIcon).
class LineIconEngine : public QIconEngine {
 public:
  explicit LineIconEngine(Glyph glyph) : glyph_(glyph) {}
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
    paintGlyph(*painter, QRectF(rect), glyph_, Qt::white);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
    return glyphPixmap(glyph_, std::min(size.width(), size.height()), Qt::white, 1.0);
  }
  QIconEngine* clone() const override { return new LineIconEngine(glyph_); }

 private:
  Glyph glyph_;
};

}  // namespace

QIcon lineIcon(Glyph glyph) { return QIcon(new LineIconEngine(glyph)); }

}  // namespace tavrune
