/*
 * Holds softBlur to an exact result by running the same picture through it and through
 * referenceBlur, a slow blur that sums each box directly. The pictures are single dots or seeded
 * noise, and they are compared with no tolerance, so a difference of one in one channel fails.
 * Alpha-only input is held to the alpha of a coloured reference, and the last test compares the
 * input before and after the call.
 */
#include "shared/widgets/branding/soft_blur.h"

#include <QImage>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace tavrune;

namespace {

// The blur worked out pixel by pixel: three rounds of a horizontal then a
// vertical box of half-width r, each output the truncated mean of the window
// with nothing outside the image.
QImage referenceBlur(const QImage& image, qreal sigma) {
  QImage a = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // The rounding comes before an integer halving, which drops the remainder: sigma 2.0 gives
  // sqrt(17) - 1 = 3.12, rounded to 3 and halved to r = 1, a box of 3 pixels. Sigma 6.0 gives
  // 11.04, then 11, then r = 5, a box of 11. The lower bound of 1 keeps a very small sigma from
  // leaving the picture unblurred.
  const int r = std::max(1, int(std::lround(std::sqrt(12.0 * sigma * sigma / 3 + 1) - 1) / 2));
  const int w = a.width();
  const int h = a.height();
  std::vector<int> channels(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c) channels[(size_t(y) * w + x) * 4 + c] = a.constScanLine(y)[4 * x + c];
  // Results go to a separate buffer, so each sum reads values from before the pass and none that
  // it has already averaged.
  const auto pass = [&](bool horizontal) {
    std::vector<int> out(channels.size());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 4; ++c) {
          int sum = 0;
          for (int d = -r; d <= r; ++d) {
            const int sx = horizontal ? x + d : x;
            const int sy = horizontal ? y : y + d;
            if (sx >= 0 && sx < w && sy >= 0 && sy < h) sum += channels[(size_t(sy) * w + sx) * 4 + c];
          }
          // The divisor stays 2r + 1 where the box hangs over an edge, so borders fade: with r =
          // 1, an edge value of 90 next to another 90 gives 180 / 3 = 60.
          out[(size_t(y) * w + x) * 4 + c] = sum / (2 * r + 1);
        }
    channels = out;
  };
  for (int round = 0; round < 3; ++round) {
    pass(true);
    pass(false);
  }
  QImage result(w, h, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c) result.scanLine(y)[4 * x + c] = uchar(channels[(size_t(y) * w + x) * 4 + c]);
  return result;
}

QImage noise(int w, int h, quint32 seed) {
  QRandomGenerator random(seed);
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Alpha is drawn first because it bounds the colours: in a premultiplied image no channel
      // may exceed its alpha.
      const int alpha = int(random.bounded(256));
      image.setPixel(x, y, qRgba(int(random.bounded(alpha + 1)), int(random.bounded(alpha + 1)),
                                 int(random.bounded(alpha + 1)), alpha));
    }
  return image;
}

// Walks the size of a and reads b at the same places, so both must be equally large; the caller
// asserts that first.
int differingPixels(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

}  // namespace

// Rows and columns, edges, and lines longer than the box or shorter than it
// come out as the pixel-by-pixel working gives them.
TEST(SoftBlur, MatchesTheBlurWorkedOutPixelByPixel) {
  QImage dot(21, 15, QImage::Format_ARGB32_Premultiplied);
  dot.fill(Qt::transparent);
  dot.setPixel(10, 7, qRgba(255, 200, 40, 255));
  QImage corner(9, 9, QImage::Format_ARGB32_Premultiplied);
  corner.fill(Qt::transparent);
  corner.setPixel(0, 8, qRgba(90, 255, 0, 255));
  // Stored with padding after each row, as an image over a larger buffer is.
  static std::vector<uchar> padded(size_t(40) * 6, 0);
  const QImage wideSource = noise(7, 6, 9);
  // A row has 7 * 4 = 28 bytes of pixels in a stride of 40, which leaves 12 bytes of padding. Code
  // that took rows to be contiguous would read from the wrong place from the second row on.
  for (int y = 0; y < 6; ++y) memcpy(padded.data() + y * 40, wideSource.constScanLine(y), 7 * 4);
  // This constructor uses the buffer without copying it, so padded has to outlive strided and the
  // copy of it in the cases.
  const QImage strided(padded.data(), 7, 6, 40, QImage::Format_ARGB32_Premultiplied);
  struct Case {
    const char* name;
    QImage image;
    qreal sigma;
  };
  const std::vector<Case> cases{
      {"a lit dot", dot, 2.0},
      {"a dot in a corner", corner, 1.5},
      {"noise wider than high", noise(37, 11, 1), 2.8},
      {"noise higher than wide", noise(5, 23, 2), 1.2},
      {"a box wider than the image", noise(3, 4, 3), 6.0},
      {"rows with padding", strided, 1.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage blurred = softBlur(c.image, c.sigma);
    const QImage wanted = referenceBlur(c.image, c.sigma);
    ASSERT_EQ(blurred.size(), wanted.size());
    EXPECT_EQ(differingPixels(blurred, wanted), 0);
  }
}

// Coverage alone comes out as the alpha of the same coverage blurred in colour.
TEST(SoftBlur, BlursCoverageAloneAsTheAlphaOfTheColouredPicture) {
  // Sigma 40.0 gives r = 39, a box of 79 pixels that is larger than both sides of the 31 by 17
  // picture.
  for (const qreal sigma : {1.2, 3.9, 40.0}) {
    SCOPED_TRACE(sigma);
    const QImage coloured = noise(31, 17, 5);
    QImage coverage(coloured.size(), QImage::Format_Alpha8);
    for (int y = 0; y < coloured.height(); ++y)
      for (int x = 0; x < coloured.width(); ++x) coverage.scanLine(y)[x] = uchar(qAlpha(coloured.pixel(x, y)));
    const QImage blurred = softBlur(coverage, sigma);
    const QImage wanted = referenceBlur(coloured, sigma);
    ASSERT_EQ(blurred.format(), QImage::Format_Alpha8);
    int differing = 0;
    for (int y = 0; y < wanted.height(); ++y)
      for (int x = 0; x < wanted.width(); ++x) differing += blurred.constScanLine(y)[x] != qAlpha(wanted.pixel(x, y));
    EXPECT_EQ(differing, 0);
  }
}

TEST(SoftBlur, LeavesItsInputAsItWas) {
  const QImage image = noise(12, 12, 4);
  // A deep copy is needed here: a plain assignment would share the pixels, and a write into them
  // could change both images alike.
  const QImage kept = image.copy();
  const QImage blurred = softBlur(image, 2.0);
  EXPECT_EQ(image, kept);
  EXPECT_NE(blurred, kept);
}
