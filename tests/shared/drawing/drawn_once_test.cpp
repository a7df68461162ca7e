#include "shared/drawing/drawn_once.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace tavrune {
namespace {

TEST(DrawnOnceTest, DrawsEachPictureOnceAtItsSizeAndRatio) {
  DrawnOnce drawn(8);
  int draws = 0;
  QSizeF logical;
  const auto draw = [&](QPainter& p) {
    ++draws;
    logical = QSizeF(p.device()->width(), p.device()->height()) / p.device()->devicePixelRatioF();
    EXPECT_TRUE(p.testRenderHint(QPainter::Antialiasing));
    p.fillRect(QRectF(0, 0, 1, 1), Qt::red);
  };
  const QPixmap first = drawn.picture(QStringLiteral("disc"), QSize(40, 20), 2.0, draw);
  const QPixmap again = drawn.picture(QStringLiteral("disc"), QSize(40, 20), 2.0, draw);
  EXPECT_EQ(draws, 1);
  EXPECT_EQ(first.cacheKey(), again.cacheKey());
  EXPECT_EQ(first.size(), QSize(40, 20));
  EXPECT_EQ(first.devicePixelRatio(), 2.0);
  EXPECT_EQ(logical, QSizeF(20, 10));
  // Transparent where nothing was drawn, the drawing where it was (device
  // pixels: the logical pixel is two by two).
  const QImage image = first.toImage();
  EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(39, 19).alpha(), 0);

  // Another ratio, size or name is another picture.
  drawn.picture(QStringLiteral("disc"), QSize(40, 20), 1.0, draw);
  drawn.picture(QStringLiteral("disc"), QSize(41, 20), 2.0, draw);
  drawn.picture(QStringLiteral("ring"), QSize(40, 20), 2.0, draw);
  EXPECT_EQ(draws, 4);
  EXPECT_EQ(drawn.size(), 4);
}

// An opaque picture has no alpha channel, so it is copied without a blend;
// it is kept apart from a transparent one of the same name.
TEST(DrawnOnceTest, AnOpaquePictureHasNoAlphaAndIsKeptApart) {
  DrawnOnce drawn(8);
  int draws = 0;
  const auto draw = [&](QPainter& p) {
    ++draws;
    EXPECT_TRUE(p.testRenderHint(QPainter::Antialiasing));
    p.fillRect(QRectF(0, 0, 20, 10), QColor(0x10, 0x15, 0x1B));
    p.fillRect(QRectF(0, 0, 1, 1), Qt::red);
  };
  const QPixmap opaque = drawn.opaquePicture(QStringLiteral("room"), QSize(40, 20), 2.0, draw);
  EXPECT_EQ(drawn.opaquePicture(QStringLiteral("room"), QSize(40, 20), 2.0, draw).cacheKey(), opaque.cacheKey());
  EXPECT_EQ(draws, 1);
  EXPECT_FALSE(opaque.hasAlphaChannel());
  EXPECT_EQ(opaque.size(), QSize(40, 20));
  EXPECT_EQ(opaque.devicePixelRatio(), 2.0);
  const QImage image = opaque.toImage();
  EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(39, 19), QColor(0x10, 0x15, 0x1B));
  const QPixmap transparent = drawn.picture(QStringLiteral("room"), QSize(40, 20), 2.0, draw);
  EXPECT_EQ(draws, 2);
  EXPECT_TRUE(transparent.hasAlphaChannel());
}

TEST(DrawnOnceTest, PastItsBoundTheLeastRecentlyUsedGoes) {
  BoundedMemo<int> memo(3);
  QStringList made;
  const auto get = [&](const char* key) {
    return memo.get(QString::fromLatin1(key), [&] {
      made.append(QString::fromLatin1(key));
      return int(made.size());
    });
  };
  EXPECT_EQ(get("a"), 1);
  get("b");
  get("c");
  EXPECT_EQ(get("a"), 1);  // kept, and now the most recent
  get("d");                // past the bound: "b" goes
  EXPECT_EQ(memo.size(), 3);
  EXPECT_EQ(get("a"), 1);
  EXPECT_EQ(get("c"), 3);
  get("b");
  EXPECT_EQ(made, (QStringList{"a", "b", "c", "d", "b"}));
  memo.clear();
  EXPECT_EQ(memo.size(), 0);
}

}  // namespace
}  // namespace tavrune
