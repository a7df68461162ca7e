#include "features/voice/annotation/presentation/round_segments.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <vector>

namespace tavrune {

namespace {

// A premultiplied pixel scaled by `a` of 255.
inline QRgb scaled(QRgb p, uint a) {
  uint rb = (p & 0x00FF00FFu) * a;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu) + 0x00800080u) >> 8) & 0x00FF00FFu;
  uint ag = ((p >> 8) & 0x00FF00FFu) * a;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu) + 0x00800080u) & 0xFF00FF00u;
  return rb | ag;
}

}  // namespace

void fillRoundSegments(QImage& picture, const QList<QLineF>& segments, double width, QRgb colour) {
  if (segments.isEmpty() || picture.isNull() || picture.format() != QImage::Format_ARGB32_Premultiplied) return;
  const double ratio = picture.devicePixelRatio();
  const double radius = width / 2 * ratio;
  const double reach = radius + 0.5;
  double left = 1e18, top = 1e18, right = -1e18, bottom = -1e18;
  for (const QLineF& s : segments) {
    left = std::min({left, s.x1(), s.x2()});
    right = std::max({right, s.x1(), s.x2()});
    top = std::min({top, s.y1(), s.y2()});
    bottom = std::max({bottom, s.y1(), s.y2()});
  }
  const int x0 = std::max(0, int(std::floor(left * ratio - reach)));
  const int y0 = std::max(0, int(std::floor(top * ratio - reach)));
  const int x1 = std::min(picture.width() - 1, int(std::ceil(right * ratio + reach)));
  const int y1 = std::min(picture.height() - 1, int(std::ceil(bottom * ratio + reach)));
  if (x0 > x1 || y0 > y1) return;
  const int w = x1 - x0 + 1;
  const int h = y1 - y0 + 1;
  // How much of each pixel the union covers, 0..255. The buffer is kept
  // between calls, all zero: compositing clears what it takes, so a stroke
  // pays for the pixels near it, not for its whole box.
  thread_local std::vector<quint8> cover;
  if (cover.size() < size_t(w) * size_t(h)) cover.assign(size_t(w) * size_t(h), 0);
  // The touched run of each row of each segment, as (row, from, to).
  thread_local std::vector<std::array<int, 3>> runs;
  runs.clear();
  for (const QLineF& s : segments) {
    const double ax = s.x1() * ratio, ay = s.y1() * ratio;
    const double dx = s.x2() * ratio - ax, dy = s.y2() * ratio - ay;
    const double length2 = dx * dx + dy * dy;
    const double inverse = length2 > 0 ? 1 / length2 : 0;
    const double reach2 = reach * reach;
    const int sx0 = std::max(x0, int(std::floor(std::min(ax, ax + dx) - reach)));
    const int sx1 = std::min(x1, int(std::ceil(std::max(ax, ax + dx) + reach)));
    const int sy0 = std::max(y0, int(std::floor(std::min(ay, ay + dy) - reach)));
    const int sy1 = std::min(y1, int(std::ceil(std::max(ay, ay + dy) + reach)));
    for (int y = sy0; y <= sy1; ++y) {
      const double py = y + 0.5 - ay;
      quint8* row = cover.data() + size_t(y - y0) * size_t(w);
      int from = INT_MAX, to = -1;
      for (int x = sx0; x <= sx1; ++x) {
        const double px = x + 0.5 - ax;
        const double t = std::clamp((px * dx + py * dy) * inverse, 0.0, 1.0);
        const double qx = px - t * dx, qy = py - t * dy;
        const double d2 = qx * qx + qy * qy;
        if (d2 >= reach2) continue;
        const double inside = reach - std::sqrt(d2);
        const quint8 c = inside >= 1 ? 255 : quint8(inside * 255 + 0.5);
        quint8& kept = row[x - x0];
        if (c > kept) kept = c;
        from = std::min(from, x);
        to = x;
      }
      if (to >= 0) runs.push_back({y, from, to});
    }
  }
  const QRgb source = qPremultiply(colour | 0xFF000000u);
  for (const auto& [y, from, to] : runs) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    quint8* row = cover.data() + size_t(y - y0) * size_t(w);
    for (int x = from; x <= to; ++x) {
      const uint c = row[x - x0];
      if (c == 0) continue;
      row[x - x0] = 0;
      line[x] = c == 255 ? source : scaled(source, c) + scaled(line[x], 255 - c);
    }
  }
}

}  // namespace tavrune
