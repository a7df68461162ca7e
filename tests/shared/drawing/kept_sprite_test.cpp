// Shapes copied from a kept sprite land as drawn in place, whatever the
// device's pixel ratio, the painter's scale and where within a pixel their
// centre falls; shapes scaled from one, whatever their size too.
#include "shared/drawing/image_difference.h"
#include "shared/drawing/kept_sprite.h"

#include <QImage>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QPainter>

#include <gtest/gtest.h>

namespace tavrune {
namespace {

// A ring round a dot, the kind of mark a board keeps.
void keptSpriteMark(QPainter& p) {
  p.setPen(QPen(QColor(220, 235, 245, 90), 1.4));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(0, 0), 5.7, 5.7);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(220, 235, 245, 128));
  p.drawEllipse(QPointF(0, 0), 1.9, 1.9);
}

struct KeptSpriteCase {
  qreal ratio;      // the image's pixel ratio
  qreal scale;      // the painter's own scale
  QPointF offset;   // the painter's translation
  QPointF centre;
};

TEST(KeptSpriteTest, LandsAsDrawnInPlace) {
  const KeptSpriteCase cases[] = {
      {1, 1, {0, 0}, {20, 20}},          {1, 1, {0, 0}, {20.5, 19.25}},   {1, 1, {0.3, 0.6}, {33.3, 27.7}},
      {2, 1, {0, 0}, {20.25, 21.5}},     {1, 1.5, {0, 0}, {17.1, 18.9}},  {2, 0.75, {3.4, 1.2}, {30.6, 25.35}},
      {1.5, 1, {0, 0}, {22.2, 23.3}},
  };
  for (const KeptSpriteCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ratio << "x, scale " << c.scale << ", centre " << c.centre.x() << ","
                                      << c.centre.y());
    const auto painted = [&](bool kept) {
      QImage image(QSize(64, 64) * c.ratio, QImage::Format_ARGB32_Premultiplied);
      image.setDevicePixelRatio(c.ratio);
      QPainter p(&image);
      QLinearGradient water(0, 0, 64, 64);
      water.setColorAt(0, QColor(0x15, 0x41, 0x4E));
      water.setColorAt(1, QColor(0x60, 0x26, 0x30));
      p.fillRect(QRectF(0, 0, 64, 64), water);
      p.setRenderHint(QPainter::Antialiasing);
      p.translate(c.offset);
      p.scale(c.scale, c.scale);
      if (kept) {
        drawKeptSprite(p, c.centre, 7, QStringLiteral("mark"), keptSpriteMark);
      } else {
        p.translate(c.centre);
        keptSpriteMark(p);
      }
      return image;
    };
    EXPECT_LE(testing::largestChannelDifference(painted(true), painted(false)), 1);
  }
}

// A soft flame over a hard disc, as a board's fire is drawn.
void keptScaledFlame(QPainter& p, const QRectF& r) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(90, 60, 200, 200));
  p.drawEllipse(r.adjusted(r.width() / 4, r.height() / 4, -r.width() / 4, -r.height() / 4));
  QRadialGradient fire(r.center(), r.width() / 2);
  fire.setColorAt(0, QColor(255, 224, 130, 240));
  fire.setColorAt(1, QColor(226, 59, 59, 0));
  p.setBrush(fire);
  p.drawEllipse(r);
}

struct KeptScaledCase {
  qreal ratio;
  QRectF shape;
};

// Scaled to any size and place, within 9 % of the size it was kept at: as
// drawn in place within the smoothing of the scaling, 5 of 255 a channel off
// its edges and 32 on them.
TEST(KeptSpriteTest, ScaledLandsAsDrawnInPlace) {
  const KeptScaledCase cases[] = {
      {1, {10, 10, 30, 30}},       {1, {12.3, 9.7, 27.1, 27.1}}, {1, {5.5, 20.25, 44, 18}},
      {2, {10.4, 11.1, 23.3, 23.3}}, {1.5, {8, 8, 3.1, 3.1}},      {1, {20, 20, 41.9, 41.9}},
  };
  for (const KeptScaledCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ratio << "x, " << c.shape.x() << "," << c.shape.y() << " "
                                      << c.shape.width() << "x" << c.shape.height());
    const auto painted = [&](bool kept) {
      QImage image(QSize(64, 64) * c.ratio, QImage::Format_ARGB32_Premultiplied);
      image.setDevicePixelRatio(c.ratio);
      image.fill(QColor(0x15, 0x41, 0x4E));
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      if (kept) {
        drawKeptScaled(p, c.shape, QStringLiteral("flame"), keptScaledFlame);
      } else {
        keptScaledFlame(p, c.shape);
      }
      return image;
    };
    const QImage inPlace = painted(false);
    const QImage kept = painted(true);
    EXPECT_LE(testing::largestChannelDifferenceOffEdges(inPlace, kept, 24), 5);
    EXPECT_LE(testing::largestChannelDifference(inPlace, kept), 32);
  }
}

}  // namespace
}  // namespace tavrune
