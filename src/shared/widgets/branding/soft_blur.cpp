#include "shared/widgets/branding/soft_blur.h"

#include <algorithm>
#include <cmath>

namespace tavrune {

namespace {

// One box pass of half-width r over premultiplied ARGB rows or columns.
// Pixels are reached through the raw scan lines: a blur runs once per strike
// of the wordmark and per board size of the games, on the UI thread.
void boxPass(const QImage& src, QImage& dst, int r, bool horizontal) {
  const int w = src.width();
  const int h = src.height();
  const int lines = horizontal ? h : w;
  const int len = horizontal ? w : h;
  const int window = 2 * r + 1;
  const uchar* in = src.constBits();
  uchar* out = dst.bits();
  const qsizetype inLine = src.bytesPerLine();
  const qsizetype outLine = dst.bytesPerLine();
  // Steps between neighbours along a line, and between lines.
  const qsizetype inStep = horizontal ? 4 : inLine;
  const qsizetype outStep = horizontal ? 4 : outLine;
  const qsizetype inNext = horizontal ? inLine : 4;
  const qsizetype outNext = horizontal ? outLine : 4;
  for (int line = 0; line < lines; ++line) {
    const uchar* from = in + line * inNext;
    uchar* to = out + line * outNext;
    int acc[4] = {0, 0, 0, 0};
    for (int i = 0; i <= std::min(r, len - 1); ++i) {
      const uchar* p = from + i * inStep;
      for (int c = 0; c < 4; ++c) acc[c] += p[c];
    }
    for (int i = 0; i < len; ++i) {
      uchar* o = to + i * outStep;
      for (int c = 0; c < 4; ++c) o[c] = uchar(acc[c] / window);
      const int drop = i - r;
      const int add = i + r + 1;
      if (drop >= 0) {
        const uchar* p = from + drop * inStep;
        for (int c = 0; c < 4; ++c) acc[c] -= p[c];
      }
      if (add < len) {
        const uchar* p = from + add * inStep;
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
