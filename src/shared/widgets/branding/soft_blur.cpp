#include "shared/widgets/branding/soft_blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavrune {

namespace {

// One horizontal box pass of half-width r over premultiplied ARGB rows.
void boxPass(const QImage& src, QImage& dst, int r, bool horizontal) {
  const int w = src.width();
  const int h = src.height();
  const int lines = horizontal ? h : w;
  const int len = horizontal ? w : h;
  const int window = 2 * r + 1;
  std::vector<int> acc(4);
  for (int line = 0; line < lines; ++line) {
    auto at = [&](const QImage& img, int i) -> const uchar* {
      const int x = horizontal ? i : line;
      const int y = horizontal ? line : i;
      return img.constScanLine(y) + 4 * x;
    };
    std::fill(acc.begin(), acc.end(), 0);
    for (int i = -r; i <= r; ++i) {
      if (i < 0 || i >= len) continue;
      const uchar* p = at(src, i);
      for (int c = 0; c < 4; ++c) acc[c] += p[c];
    }
    for (int i = 0; i < len; ++i) {
      const int x = horizontal ? i : line;
      const int y = horizontal ? line : i;
      uchar* out = dst.scanLine(y) + 4 * x;
      for (int c = 0; c < 4; ++c) out[c] = uchar(acc[c] / window);
      const int drop = i - r;
      const int add = i + r + 1;
      if (drop >= 0) {
        const uchar* p = at(src, drop);
        for (int c = 0; c < 4; ++c) acc[c] -= p[c];
      }
      if (add < len) {
        const uchar* p = at(src, add);
        for (int c = 0; c < 4; ++c) acc[c] += p[c];
      }
    }
  }
}

}  // namespace

QImage softBlur(const QImage& image, qreal sigma) {
  if (sigma <= 0 || image.isNull()) return image;
  QImage a = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage b(a.size(), a.format());
  b.setDevicePixelRatio(a.devicePixelRatio());
  // Three box passes of this width approximate the Gaussian.
  const int r = std::max(1, int(std::lround(std::sqrt(12.0 * sigma * sigma / 3 + 1) - 1) / 2));
  for (int pass = 0; pass < 3; ++pass) {
    boxPass(a, b, r, true);
    boxPass(b, a, r, false);
  }
  return a;
}

}  // namespace tavrune
