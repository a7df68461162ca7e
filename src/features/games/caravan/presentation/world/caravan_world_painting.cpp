#include "features/games/caravan/presentation/world/caravan_world_painting.h"

#include "features/games/caravan/presentation/world/caravan_draw_kit.h"
#include "features/games/caravan/presentation/world/caravan_props.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace tavrune {

int cvSaturatingInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

QRectF cvWallInWorld(const CvRect& w) {
  const QRectF given(w.x, w.y, std::max(0.0, w.w), std::max(0.0, w.h));
  return given.intersected(QRectF(-16, -16, kCvWorldW + 32, kCvWorldH + 32));
}

QString cvZoneLabelAt(double x, double y) {
  for (const CvZone& z : campZones()) {
    if (x >= z.left && x < z.right && y >= z.top && y < z.bottom) return z.label;
  }
  return {};
}

QImage cvRecordWorld(const CaravanMapData& map, qreal ratio) {
  QImage image(static_cast<int>(std::ceil(kCvWorldW * ratio)), static_cast<int>(std::ceil(kCvWorldH * ratio)),
               QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setLayoutDirection(Qt::LeftToRight);
  cvpaint::ground(p);
  if (map.id == QLatin1String("camp")) {
    cvpaint::campWorld(p);
    cvpaint::walls(p, map.walls);
  } else if (map.id == QLatin1String("bazaar")) {
    cvpaint::bazaarWorld(p);
    cvpaint::bazaarWalls(p, map.walls);
  } else {
    cvpaint::genericFloor(p, map.theme);
    cvpaint::walls(p, map.walls);
  }
  p.end();
  image.setDevicePixelRatio(1);
  return image;
}

namespace cvpaint {

void ground(QPainter& p) {
  p.fillRect(QRectF(0, 0, kCvWorldW, kCvWorldH), QColor::fromRgba(0xFF262019));
  CvScatter rng(11);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 460; ++i) {
    const double x = 2400 * rng.draw();
    const double y = 1600 * rng.draw();
    const double r = 1 + 1.8 * rng.draw();
    p.setBrush(QColor::fromRgba(i % 2 == 0 ? 0x0DFFF3DC : 0x14000000));
    p.drawEllipse(QPointF(x, y), r, r);
  }
  p.setBrush(QColor::fromRgba(0x1A000000));
  for (int i = 0; i < 42; ++i) {
    const double x = 2400 * rng.draw();
    const double y = 1600 * rng.draw();
    const double w = 8 + 9 * rng.draw();
    const double h = 5 + 6 * rng.draw();
    p.drawEllipse(cvCentred(QPointF(x, y), w, h));
  }
}

void genericFloor(QPainter& p, const QString& theme) {
  p.fillRect(QRectF(0, 0, kCvWorldW, kCvWorldH),
             QColor::fromRgba(theme == QLatin1String("bazaar") ? 0x120E7A46 : 0x10FFE2B0));
  p.setPen(cvStroke(QColor::fromRgba(0x0AFFFFFF), 1));
  for (int x = 0; x <= 2400; x += 200) p.drawLine(QPointF(x, 0), QPointF(x, 1600));
  for (int y = 0; y <= 1600; y += 200) p.drawLine(QPointF(0, y), QPointF(2400, y));
}

void label(QPainter& p, const QString& text, const QPointF& centre, int size, double spacing) {
  QFont f;
  f.setPixelSize(size);
  f.setWeight(QFont::Black);
  f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  const QFontMetricsF fm(f);
  const double w = fm.horizontalAdvance(text);
  p.setFont(f);
  p.setPen(QColor::fromRgba(0x16FFF3D8));
  p.drawText(QPointF(centre.x() - w / 2, centre.y() - fm.height() / 2 + fm.ascent()), text);
}

void walls(QPainter& p, const QList<CvRect>& list) {
  const QRectF world(0, 0, kCvWorldW, kCvWorldH);
  for (const CvRect& w : list) {
    if (w.w == 160 && w.h == 160) {
      firePitBase(p, QRectF(w.x, w.y, w.w, w.h));
      continue;
    }
    if (w.w == 90 && w.h == 90) {
      cvprops::crateStack(p, QPointF(w.x + 45, w.y + 45));
      continue;
    }
    const bool border = w.x <= 0 || w.y <= 0 || w.x + w.w >= 2400 || w.y + w.h >= 1600;
    QRgb top = 0xFF564737;
    QRgb bottom = 0xFF3A3126;
    bool wooden = false;
    if (!border) {
      const QString zone = cvZoneLabelAt(w.x + w.w / 2, w.y + w.h / 2);
      wooden = zone == QLatin1String("AHIR") || zone == QLatin1String("AMBAR");
      top = wooden ? 0xFF5A4529 : 0xFF544639;
      bottom = wooden ? 0xFF3C2E1B : 0xFF383025;
    }
    const QRectF r = cvWallInWorld(w);
    if (r.isEmpty()) continue;
    const double left = w.x;
    const double topY = w.y;
    const double right = w.x + w.w;
    const double bottomY = w.y + w.h;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(0x33000000));
    cvRoundRect(p, r.translated(0, 4), 7);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor::fromRgba(top));
    g.setColorAt(1, QColor::fromRgba(bottom));
    p.setBrush(g);
    cvRoundRect(p, r, 7);
    p.setPen(cvStroke(QColor::fromRgba(0x30000000), 2));
    if (w.w >= w.h) {
      cvEachStep(left + 110, 110, right - 10, world.left() - 16, world.right() + 16, [&](double x, long long) {
        p.drawLine(QPointF(x, r.top() + 5), QPointF(x, r.bottom() - 5));
      });
    } else {
      cvEachStep(topY + 110, 110, bottomY - 10, world.top() - 16, world.bottom() + 16, [&](double y, long long) {
        p.drawLine(QPointF(r.left() + 5, y), QPointF(r.right() - 5, y));
      });
    }
    if (wooden) {
      if (w.w >= w.h) {
        p.drawLine(QPointF(r.left() + 6, r.center().y()), QPointF(r.right() - 6, r.center().y()));
      } else {
        p.drawLine(QPointF(r.center().x(), r.top() + 6), QPointF(r.center().x(), r.bottom() - 6));
      }
    }
    p.setPen(cvStroke(QColor::fromRgba(0x59E8CFA8), 2));
    p.drawLine(QPointF(r.left() + 5, r.top() + 2.5), QPointF(r.right() - 5, r.top() + 2.5));
    p.setPen(cvStroke(QColor::fromRgba(0xFF261E14), 2));
    p.setBrush(Qt::NoBrush);
    cvRoundRect(p, r, 7);
  }
}

}  // namespace cvpaint

}  // namespace tavrune
