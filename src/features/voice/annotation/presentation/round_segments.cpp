#include "features/voice/annotation/presentation/round_segments.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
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

constexpr double kNowhere = std::numeric_limits<double>::infinity();

// One segment in pixels, from (ax, ay) by (dx, dy).
struct Segment {
  double ax, ay, dx, dy, length2, length, inverse;
};

// Where the horizontal line `py` below a segment's start crosses the points
// within `r` of the segment, as offsets from its start's x. That shape (two
// discs and the band between them) is convex, so the crossing is one span:
// the smallest holding the crossings of its three parts. Empty: from > to.
std::pair<double, double> crossing(const Segment& s, double py, double r) {
  double from = kNowhere, to = -kNowhere;
  const auto disc = [&](double cx, double cy) {
    const double h = r * r - (py - cy) * (py - cy);
    if (h <= 0) return;
    const double half = std::sqrt(h);
    from = std::min(from, cx - half);
    to = std::max(to, cx + half);
  };
  disc(0, 0);
  disc(s.dx, s.dy);
  if (s.length2 > 0) {
    double lo = -kNowhere, hi = kNowhere;
    // low <= a * px + b <= high
    const auto within = [&](double a, double b, double low, double high) {
      if (a == 0) {
        if (b < low || b > high) lo = kNowhere;
        return;
      }
      double u = (low - b) / a, v = (high - b) / a;
      if (u > v) std::swap(u, v);
      lo = std::max(lo, u);
      hi = std::min(hi, v);
    };
    // Along the segment, and no farther than r across it.
    within(s.dx, py * s.dy, 0, s.length2);
    within(s.dy, -py * s.dx, -r * s.length, r * s.length);
    if (lo <= hi) {
      from = std::min(from, lo);
      to = std::max(to, hi);
    }
  }
  return {from, to};
}

}  // namespace

void fillRoundSegments(QImage& picture, const QList<QLineF>& segments, double width, QRgb colour) {
  if (segments.isEmpty() || picture.isNull() || picture.format() != QImage::Format_ARGB32_Premultiplied) return;
  const double ratio = picture.devicePixelRatio();
  const double radius = width / 2 * ratio;
  const double reach = radius + 0.5;
  const double reach2 = reach * reach;
  // Pixels whose middle lies this near the segments are covered whole.
  const double solid = reach - 1;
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
  // How much of each pixel the union covers, 0..255: the most any one
  // segment covers of it. The buffer is kept between calls, all zero:
  // compositing clears what it takes, so a stroke pays for the pixels near
  // it, not for its whole box.
  thread_local std::vector<quint8> cover;
  if (cover.size() < size_t(w) * size_t(h)) cover.assign(size_t(w) * size_t(h), 0);
  // The touched runs of each row as (row, from, to); a row's last run grows
  // while the segments after it touch it next to or over that run, so a
  // stretch the line passes once is one run however many segments made it.
  thread_local std::vector<std::array<int, 3>> runs;
  thread_local std::vector<int> lastRun;
  runs.clear();
  lastRun.assign(size_t(h), -1);
  for (const QLineF& line : segments) {
    Segment s{line.x1() * ratio, line.y1() * ratio, (line.x2() - line.x1()) * ratio, (line.y2() - line.y1()) * ratio,
              0, 0, 0};
    s.length2 = s.dx * s.dx + s.dy * s.dy;
    s.length = std::sqrt(s.length2);
    s.inverse = s.length2 > 0 ? 1 / s.length2 : 0;
    const int sy0 = std::max(y0, int(std::floor(std::min(s.ay, s.ay + s.dy) - reach)));
    const int sy1 = std::min(y1, int(std::ceil(std::max(s.ay, s.ay + s.dy) + reach)));
    for (int y = sy0; y <= sy1; ++y) {
      const double py = y + 0.5 - s.ay;
      const auto [from, to] = crossing(s, py, reach);
      if (from > to) continue;
      // The pixels whose middle may lie inside, a pixel wider each way than
      // the crossing for rounding; those beyond are measured and come to 0.
      const int xs = std::max(x0, int(std::floor(s.ax + from - 0.5)));
      const int xe = std::min(x1, int(std::ceil(s.ax + to - 0.5)));
      if (xs > xe) continue;
      int ss = xe + 1, se = xe;
      if (solid > 0) {
        const auto [inFrom, inTo] = crossing(s, py, solid);
        if (inFrom <= inTo) {
          // Only pixels with their middle well inside: a rounding error
          // must not make a soft edge pixel whole.
          ss = std::max(xs, int(std::ceil(s.ax + inFrom - 0.5 + 1e-6)));
          se = std::min(xe, int(std::floor(s.ax + inTo - 0.5 - 1e-6)));
          if (ss > se) ss = xe + 1, se = xe;
        }
      }
      quint8* row = cover.data() + size_t(y - y0) * size_t(w);
      const auto measure = [&](int x) {
        quint8& kept = row[x - x0];
        if (kept == 255) return;
        const double px = x + 0.5 - s.ax;
        const double t = std::clamp((px * s.dx + py * s.dy) * s.inverse, 0.0, 1.0);
        const double qx = px - t * s.dx, qy = py - t * s.dy;
        const double d2 = qx * qx + qy * qy;
        if (d2 >= reach2) return;
        const double inside = reach - std::sqrt(d2);
        const quint8 c = inside >= 1 ? 255 : quint8(inside * 255 + 0.5);
        if (c > kept) kept = c;
      };
      for (int x = xs; x < ss; ++x) measure(x);
      if (ss <= se) std::memset(row + (ss - x0), 255, size_t(se - ss + 1));
      for (int x = std::max(ss, se + 1); x <= xe; ++x) measure(x);
      int& last = lastRun[size_t(y - y0)];
      if (last >= 0 && xs <= runs[size_t(last)][2] + 1 && xe >= runs[size_t(last)][1] - 1) {
        auto& run = runs[size_t(last)];
        run[1] = std::min(run[1], xs);
        run[2] = std::max(run[2], xe);
      } else {
        last = int(runs.size());
        runs.push_back({y, xs, xe});
      }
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
