// A photo copied from its kept copy lands as scaled in place through its
// rounded clip, whatever the device's pixel ratio, the painter's offset and
// where within a pixel its corner falls; a copy is made once per look.
#include "shared/drawing/image_difference.h"
#include "shared/drawing/kept_picture.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

namespace tavrune {
namespace {

// Stripes and a gradient: scaling shows in every pixel of it.
QImage photo() {
  QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  QLinearGradient sky(0, 0, 300, 200);
  sky.setColorAt(0, QColor(0x2A, 0x6F, 0xDB));
  sky.setColorAt(1, QColor(0xF2, 0xA1, 0x3B));
  p.fillRect(image.rect(), sky);
  for (int x = 0; x < 300; x += 7) p.fillRect(QRect(x, 0, 2, 200), QColor(255, 255, 255, 90));
  return image;
}

struct KeptPictureCase {
  qreal ratio;
  QPointF offset;  // the painter's translation
  QRectF target;
  QRectF source;
};

TEST(KeptPictureTest, LandsAsScaledInPlace) {
  const QImage image = photo();
  const KeptPictureCase cases[] = {
      {1, {0, 0}, {10, 10, 150, 100}, {0, 0, 300, 200}},
      {1, {0.5, 0.25}, {10.3, 12.6, 121.7, 80.2}, {0, 0, 300, 200}},
      {2, {0, 0}, {8.25, 9.5, 140, 90}, {40, 0, 220, 200}},
      {1.5, {3, 1}, {11, 7, 96, 96}, {50, 0, 200, 200}},
  };
  for (const KeptPictureCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ratio << "x at " << c.target.x() << "," << c.target.y());
    const auto painted = [&](bool kept) {
      QImage screen(QSize(180, 130) * c.ratio, QImage::Format_ARGB32_Premultiplied);
      screen.setDevicePixelRatio(c.ratio);
      screen.fill(QColor(0x31, 0x33, 0x38));
      QPainter p(&screen);
      p.setRenderHint(QPainter::Antialiasing);
      p.translate(c.offset);
      if (kept) {
        drawKeptPicture(p, image, c.source, c.target, 4);
      } else {
        QPainterPath clip;
        clip.addRoundedRect(c.target, 4, 4);
        p.setClipPath(clip);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(c.target, image, c.source);
      }
      return screen;
    };
    const QImage kept = painted(true);
    const QImage inPlace = painted(false);
    // Within the picture the same pixels; on its rounded rim the clip's
    // coverage is blended once into the copy and once onto the screen, a few
    // steps apart.
    const QRect inside = QRectF(c.target.translated(c.offset).adjusted(3, 3, -3, -3).topLeft() * c.ratio,
                                c.target.adjusted(3, 3, -3, -3).size() * c.ratio).toAlignedRect();
    EXPECT_LE(testing::largestChannelDifference(kept.copy(inside), inPlace.copy(inside)), 1);
    EXPECT_LE(testing::largestChannelDifference(kept, inPlace), 8);
  }
}

// Painted again strip by strip, as a scroll paints a row, the picture is
// scaled once; another size is a copy of its own.
TEST(KeptPictureTest, EachLookIsScaledOnce) {
  const QImage image = photo();
  QImage screen(200, 150, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&screen);
  const int before = keptPictureCount();
  for (int strip = 0; strip < 150; strip += 30) {
    p.setClipRect(QRect(0, strip, 200, 30));
    drawKeptPicture(p, image, image.rect(), QRectF(10, 10, 150, 100), 4);
  }
  EXPECT_EQ(keptPictureCount(), before + 1);
  p.setClipping(false);
  drawKeptPicture(p, image, image.rect(), QRectF(10, 10, 120, 80), 4);
  EXPECT_EQ(keptPictureCount(), before + 2);
}

}  // namespace
}  // namespace tavrune
