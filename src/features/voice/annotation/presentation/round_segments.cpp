#include "features/voice/annotation/presentation/round_segments.h"

#include <algorithm>
#include <array>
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

// floor and ceiling for the pixel positions at hand (far within ±2^20).
inline int floorOf(double v) { return int(v + 1048576.0) - 1048576; }
inline int ceilOf(double v) { return -floorOf(-v); }

// A half-plane gx * x + gy * y <= k, as the bound it puts on x along a row.
struct Bound {
  // 1: x <= at(y); -1: x >= at(y); 0: the row is all in (k - gy * y >= 0) or out.
  int side = 0;
  double intercept = 0, slope = 0, gy = 0, k = 0;
  static Bound of(double gx, double gy, double k) {
    Bound b;
    b.gy = gy;
    b.k = k;
    if (std::abs(gx) > 1e-12) {
      b.side = gx > 0 ? 1 : -1;
      b.intercept = k / gx;
      b.slope = -gy / gx;
    }
    return b;
  }
  // Narrows [lo, hi] to the row y; false when the row lies outside.
  bool narrow(double y, double& lo, double& hi) const {
    if (side == 0) return gy * y <= k;
    const double x = intercept + slope * y;
    if (side > 0) {
      hi = std::min(hi, x);
    } else {
      lo = std::max(lo, x);
    }
    return true;
  }
};

}  // namespace

void fillRoundSegments(QImage& picture, const QList<QLineF>& segments, double width, QRgb colour) {
  if (segments.isEmpty() || picture.isNull() || picture.format() != QImage::Format_ARGB32_Premultiplied) return;
  const double ratio = picture.devicePixelRatio();
  const double radius = width / 2 * ratio;
  const double reach = radius + 0.5;
  const double reach2 = reach * reach;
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
  const double solid2 = reach >= 1 ? (reach - 1) * (reach - 1) : -1;
  // How much of each pixel the union covers, 0..255: the most any segment
  // covers of it. The buffer is kept between calls, all zero: compositing
  // clears what it takes, so a stroke pays for the pixels near it, not for
  // its whole box.
  thread_local std::vector<quint8> cover;
  if (cover.size() < size_t(w) * size_t(h)) cover.assign(size_t(w) * size_t(h), 0);
  // The touched runs of each row as (row, from, to); a row's last run grows
  // while the next pieces touch it next to or over that run.
  thread_local std::vector<std::array<int, 3>> runs;
  thread_local std::vector<int> lastRun;
  runs.clear();
  lastRun.assign(size_t(h), -1);
  // Each row of each piece reaches these; through the thread's storage
  // every reach looks the variable up again.
  quint8* const coverAt = cover.data();
  int* const lastRunAt = lastRun.data();
  std::vector<std::array<int, 3>>& runList = runs;

  // Marks the pixels of row y from xs to xe by their distance to the
  // segment from (ax, ay) by (dx, dy).
  const auto measureRow = [&](int y, int xs, int xe, double ax, double ay, double dx, double dy, double inverse) __attribute__((always_inline)) {
    xs = std::max(xs, x0);
    xe = std::min(xe, x1);
    if (xs > xe) return;
    // Copies the loop keeps in registers: its stores are bytes, which may
    // alias anything reached through a reference.
    const double r = reach, r2 = reach2, s2 = solid2;
    quint8* const row = coverAt + size_t(y - y0) * size_t(w) - x0;
    const double py = y + 0.5 - ay;
    const double along0 = py * dy;
    // The pixel's centre steps along in a double of its own: converting
    // the column each time costs as much as the step.
    double px = xs + 0.5 - ax - 1;
    for (int x = xs; x <= xe; ++x) {
      px += 1;
      const uint kept = row[x];
      if (kept == 255) continue;
      const double t = std::clamp((px * dx + along0) * inverse, 0.0, 1.0);
      const double qx = px - t * dx, qy = py - t * dy;
      const double d2 = qx * qx + qy * qy;
      if (d2 <= s2) {
        row[x] = 255;
        continue;
      }
      if (d2 >= r2) continue;
      const double inside = r - std::sqrt(d2);
      const uint c = inside >= 1 ? 255 : uint(inside * 255 + 0.5);
      if (c > kept) row[x] = quint8(c);
    }
    int& last = lastRunAt[y - y0];
    if (last >= 0 && xs <= runList[size_t(last)][2] + 1 && xe >= runList[size_t(last)][1] - 1) {
      auto& run = runList[size_t(last)];
      run[1] = std::min(run[1], xs);
      run[2] = std::max(run[2], xe);
    } else {
      last = int(runList.size());
      runList.push_back({y, xs, xe});
    }
  };

  // A dot: the rows of its disc.
  const auto dot = [&](double cx, double cy) {
    const int ys = std::max(y0, ceilOf(cy - reach - 0.5)), ye = std::min(y1, floorOf(cy + reach - 0.5));
    for (int y = ys; y <= ye; ++y) {
      const double py = y + 0.5 - cy;
      const double h2 = reach2 - py * py;
      if (h2 <= 0) continue;
      const double half = std::sqrt(h2);
      measureRow(y, ceilOf(cx - half - 0.5), floorOf(cx + half - 0.5), cx, cy, 0, 0, 0);
    }
  };

  // Each segment of length (a piece) measures the part of the line nearer to
  // it than to its neighbours: its band, reach either side, cut where it
  // meets the piece before or after on the line halving their angle, or a
  // reach beyond a loose end for its round cap. Measuring every segment's
  // whole box instead measures each pixel of a dense line several times.
  struct Piece {
    double ax, ay, bx, by, ux, uy, length;
  };
  std::vector<Piece> pieces;
  pieces.reserve(size_t(segments.size()));
  std::vector<char> joined;  // to the piece before
  joined.reserve(size_t(segments.size()));
  for (const QLineF& line : segments) {
    const double ax = line.x1() * ratio, ay = line.y1() * ratio, bx = line.x2() * ratio, by = line.y2() * ratio;
    const double length = std::sqrt((bx - ax) * (bx - ax) + (by - ay) * (by - ay));
    if (length == 0) {
      dot(ax, ay);
      continue;
    }
    const bool follows = !pieces.empty() && pieces.back().bx == ax && pieces.back().by == ay;
    pieces.push_back({ax, ay, bx, by, (bx - ax) / length, (by - ay) / length, length});
    joined.push_back(follows);
  }
  // Where two pieces meet: cut on the line halving their angle, or each
  // takes its round end. The cut is sound for a turn under a right angle
  // between pieces at least a reach long: a pixel within reach of one piece
  // that lies past the cut is then no farther from the other. Elsewhere the
  // pieces overlap, and the most covered wins.
  std::vector<char> cut(pieces.size() + 1, 0);
  for (size_t i = 1; i < pieces.size(); ++i) {
    cut[i] = joined[i] && pieces[i - 1].ux * pieces[i].ux + pieces[i - 1].uy * pieces[i].uy > 0 &&
             pieces[i - 1].length >= reach && pieces[i].length >= reach;
  }
  // A piece's start and end lines, as (q - a) . s >= c and (q - b) . e <= c.
  struct Ends {
    double sx, sy, sc, ex, ey, ec;
  };
  const auto endsOf = [&](size_t i) {
    const Piece& p = pieces[i];
    Ends e{p.ux, p.uy, -reach, p.ux, p.uy, reach};
    if (cut[i]) e = {pieces[i - 1].ux + p.ux, pieces[i - 1].uy + p.uy, 0, e.ex, e.ey, e.ec};
    if (cut[i + 1]) {
      e.ex = p.ux + pieces[i + 1].ux;
      e.ey = p.uy + pieces[i + 1].uy;
      e.ec = 0;
    }
    return e;
  };
  // How far along a piece its start and end lines cross its band's edge
  // `side` across.
  const auto along = [&](const Piece& p, const Ends& e, double side, double& ts, double& te) {
    const double ox = -side * p.uy, oy = side * p.ux;  // from a
    ts = (e.sc - e.sx * ox - e.sy * oy) / (e.sx * p.ux + e.sy * p.uy);
    te = (e.ex * (p.bx - p.ax) + e.ey * (p.by - p.ay) + e.ec - e.ex * ox - e.ey * oy) / (e.ex * p.ux + e.ey * p.uy);
  };
  // A piece whose start and end lines cross within its band would leave a
  // gap there: its joints take round ends.
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (!cut[i] || !cut[i + 1]) continue;
    const Ends e = endsOf(i);
    bool proper = true;
    for (const double side : {-reach, reach}) {
      double ts = 0, te = 0;
      along(pieces[i], e, side, ts, te);
      proper = proper && ts < te;
    }
    if (!proper) cut[i] = cut[i + 1] = 2;
  }
  for (char& c : cut) c = c == 1;
  constexpr double kSeam = 1e-7;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    const Ends e = endsOf(i);
    const double nx = -p.uy, ny = p.ux;
    const double sn = std::sqrt(e.sx * e.sx + e.sy * e.sy), en = std::sqrt(e.ex * e.ex + e.ey * e.ey);
    const std::array<Bound, 4> bounds{
        // Within reach across the line.
        Bound::of(nx, ny, reach + nx * p.ax + ny * p.ay + kSeam),
        Bound::of(-nx, -ny, reach - nx * p.ax - ny * p.ay + kSeam),
        // From the start line, -s . q <= -(s . a + c), to the end line.
        Bound::of(-e.sx, -e.sy, -(e.sx * p.ax + e.sy * p.ay + e.sc) + kSeam * sn),
        Bound::of(e.ex, e.ey, e.ex * p.bx + e.ey * p.by + e.ec + kSeam * en),
    };
    // The rows: those of the four corners.
    double ylo = 1e18, yhi = -1e18;
    for (const double side : {-reach, reach}) {
      double ts = 0, te = 0;
      along(p, e, side, ts, te);
      const double oy = p.ay + side * p.ux;
      ylo = std::min({ylo, oy + ts * p.uy, oy + te * p.uy});
      yhi = std::max({yhi, oy + ts * p.uy, oy + te * p.uy});
    }
    const double dx = p.bx - p.ax, dy = p.by - p.ay;
    const double inverse = 1 / (dx * dx + dy * dy);
    // Only rows whose pixel centres lie within them.
    const int ys = std::max(y0, ceilOf(ylo - 0.5)), ye = std::min(y1, floorOf(yhi - 0.5));
    for (int y = ys; y <= ye; ++y) {
      const double cy = y + 0.5;
      double lo = -1e18, hi = 1e18;
      if (!bounds[0].narrow(cy, lo, hi) || !bounds[1].narrow(cy, lo, hi) || !bounds[2].narrow(cy, lo, hi) ||
          !bounds[3].narrow(cy, lo, hi) || lo > hi) {
        continue;
      }
      measureRow(y, ceilOf(lo - 0.5), floorOf(hi - 0.5), p.ax, p.ay, dx, dy, inverse);
    }
  }

  const QRgb source = qPremultiply(colour | 0xFF000000u);
  // The colour at each cover, made once a fill: a stroke's soft edge holds
  // a large share of its pixels.
  std::array<QRgb, 256> tinted;
  for (uint c = 0; c < 256; ++c) tinted[c] = scaled(source, c);
  uchar* bits = picture.bits();
  const qsizetype stride = picture.bytesPerLine();
  for (const auto& [y, from, to] : runs) {
    auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
    quint8* row = coverAt + size_t(y - y0) * size_t(w) - x0;
    for (int x = from; x <= to; ++x) {
      const uint c = row[x];
      if (c == 0) continue;
      row[x] = 0;
      line[x] = c == 255 ? source : tinted[c] + scaled(line[x], 255 - c);
    }
  }
}

}  // namespace tavrune
