#include "shared/widgets/branding/soft_blur.h"

#include <algorithm>
#include <cmath>

namespace tavrune {

namespace {

// Divides the window's sums by its length with a multiply and a shift: the
// same truncated mean while sum x length stays below 2^32 (any window up
// to 4,000 pixels), a division per channel and pixel otherwise.
struct WindowMean {
  explicit WindowMean(int window) : window(window), factor((quint64(1) << 32) / quint64(window) + 1) {}
  uint operator()(uint sum) const { return byFactor ? uint((quint64(sum) * factor) >> 32) : sum / uint(window); }
  int window;
  quint64 factor;
  bool byFactor = window < 4000;
};

// One box pass of half-width r over rows or columns of pixels of C bytes
// (premultiplied ARGB, or coverage alone). Pixels are reached through the
// raw scan lines: a blur runs once per strike of the wordmark and per board
// size of the games, on the UI thread.
template <int C>
void boxPass(const QImage& src, QImage& dst, int r, bool horizontal) {
  const int w = src.width();
  const int h = src.height();
  const int lines = horizontal ? h : w;
  const int len = horizontal ? w : h;
  const WindowMean mean(2 * r + 1);
  const uchar* in = src.constBits();
  uchar* out = dst.bits();
  const qsizetype inLine = src.bytesPerLine();
  const qsizetype outLine = dst.bytesPerLine();
  // Steps between neighbours along a line, and between lines.
  const qsizetype inStep = horizontal ? C : inLine;
  const qsizetype outStep = horizontal ? C : outLine;
  const qsizetype inNext = horizontal ? inLine : C;
  const qsizetype outNext = horizontal ? outLine : C;
  for (int line = 0; line < lines; ++line) {
    const uchar* from = in + line * inNext;
    uchar* to = out + line * outNext;
    uint acc[C] = {};
    for (int i = 0; i <= std::min(r, len - 1); ++i) {
      const uchar* p = from + i * inStep;
      for (int c = 0; c < C; ++c) acc[c] += p[c];
    }
    for (int i = 0; i < len; ++i) {
      uchar* o = to + i * outStep;
      for (int c = 0; c < C; ++c) o[c] = uchar(mean(acc[c]));
      const int drop = i - r;
      const int add = i + r + 1;
      if (drop >= 0) {
        const uchar* p = from + drop * inStep;
        for (int c = 0; c < C; ++c) acc[c] -= p[c];
      }
      if (add < len) {
        const uchar* p = from + add * inStep;
        for (int c = 0; c < C; ++c) acc[c] += p[c];
      }
    }
  }
}

}  // namespace

QImage softBlur(const QImage& image, qreal sigma) {
  if (sigma <= 0 || image.isNull()) return image;
  const bool coverage = image.format() == QImage::Format_Alpha8;
  QImage a = coverage ? image.copy() : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage b(a.size(), a.format());
  b.setDevicePixelRatio(a.devicePixelRatio());
  // Three box passes of this width approximate the Gaussian.
  const int r = std::max(1, int(std::lround(std::sqrt(12.0 * sigma * sigma / 3 + 1) - 1) / 2));
  const auto pass = coverage ? &boxPass<1> : &boxPass<4>;
  for (int round = 0; round < 3; ++round) {
    pass(a, b, r, true);
    pass(b, a, r, false);
  }
  return a;
}

}  // namespace tavrune
