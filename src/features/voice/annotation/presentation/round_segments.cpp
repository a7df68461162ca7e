#include "features/voice/annotation/presentation/round_segments.h"

#include "features/voice/annotation/presentation/cover_lanes.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace tavrune {

namespace {

// floor and ceiling for the pixel positions at hand (far within ±2^20).
inline int floorOf(double v) { return int(v + 1048576.0) - 1048576; }
inline int ceilOf(double v) { return -floorOf(-v); }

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
  // How much of each pixel the union covers, 0..255: the most any segment
  // covers of it, which is the cover by the nearest. Pixels are measured in
  // fours, so a row has room for three past the box. The buffer is kept
  // between calls, all zero: blending clears what it takes, so a stroke pays
  // for the pixels near it, not for its whole box.
  const size_t span = size_t(w) + 3;
  thread_local std::vector<quint8> cover;
  if (cover.size() < span * size_t(h)) cover.assign(span * size_t(h), 0);
  // The columns the measures reached in each band of rows, to blend those
  // alone: a band is eight rows, so that a short segment notes its reach
  // once or twice rather than once a row.
  constexpr int kBandRows = 8;
  const int bands = (h + kBandRows - 1) / kBandRows;
  thread_local std::vector<std::pair<int, int>> reached;
  reached.assign(size_t(bands), {INT_MAX, -1});
  quint8* const coverAt = cover.data();
  std::pair<int, int>* const reachedAt = reached.data();
  const auto note = [&](int fromRow, int toRow, int from, int to) {
    for (int b = fromRow / kBandRows; b <= toRow / kBandRows; ++b) {
      reachedAt[b].first = std::min(reachedAt[b].first, from);
      reachedAt[b].second = std::max(reachedAt[b].second, to);
    }
  };

  // Each segment measures every pixel centre within its reach (a dot: its
  // disc). A short one measures its box whole; a longer one measures each
  // row over the columns of the stretch of it within reach of that row. The
  // segments of a line overlap at their joints; the most covered wins, so
  // no pixel needs telling which segment is nearest.
  constexpr int kWholeBoxColumns = 12;
  cover_lanes::Block block;
  block.reach = float(reach);
  block.span = span;
  for (const QLineF& s : segments) {
    const double ax = s.x1() * ratio, ay = s.y1() * ratio, bx = s.x2() * ratio, by = s.y2() * ratio;
    const double dx = bx - ax, dy = by - ay;
    const double length2 = dx * dx + dy * dy;
    block.dx = float(dx);
    block.dy = float(dy);
    block.inverse = length2 > 0 ? float(1 / length2) : 0.0f;
    const int ys = std::max(y0, ceilOf(std::min(ay, by) - reach - 0.5));
    const int ye = std::min(y1, floorOf(std::max(ay, by) + reach - 0.5));
    const int boxFrom = std::max(x0, ceilOf(std::min(ax, bx) - reach - 0.5));
    const int boxTo = std::min(x1, floorOf(std::max(ax, bx) + reach - 0.5));
    if (ys > ye || boxFrom > boxTo) continue;
    if (boxTo - boxFrom < kWholeBoxColumns || dy == 0) {
      note(ys - y0, ye - y0, boxFrom - x0, boxTo - x0 + 3);
      block.px = float(boxFrom + 0.5 - ax);
      block.py = float(ys + 0.5 - ay);
      block.columns = boxTo - boxFrom + 1;
      block.rows = ye - ys + 1;
      cover_lanes::measure(coverAt + size_t(ys - y0) * span + size_t(boxFrom - x0), block);
      continue;
    }
    const double perRow = 1 / dy;
    block.rows = 1;
    for (int y = ys; y <= ye; ++y) {
      const double cy = y + 0.5;
      const double ta = (cy - reach - ay) * perRow, tb = (cy + reach - ay) * perRow;
      const double ta0 = std::clamp(std::min(ta, tb), 0.0, 1.0), tb0 = std::clamp(std::max(ta, tb), 0.0, 1.0);
      const double lo = std::min(ax + ta0 * dx, ax + tb0 * dx), hi = std::max(ax + ta0 * dx, ax + tb0 * dx);
      const int xs = std::max(x0, ceilOf(lo - reach - 0.5)), xe = std::min(x1, floorOf(hi + reach - 0.5));
      if (xs > xe) continue;
      const int k = y - y0, from = xs - x0;
      note(k, k, from, xe - x0 + 3);
      block.px = float(xs + 0.5 - ax);
      block.py = float(cy - ay);
      block.columns = xe - xs + 1;
      cover_lanes::measure(coverAt + size_t(k) * span + size_t(from), block);
    }
  }

  const QRgb source = qPremultiply(colour | 0xFF000000u);
  uchar* bits = picture.bits();
  const qsizetype stride = picture.bytesPerLine();
  for (int b = 0; b < bands; ++b) {
    const auto [from, to] = reachedAt[b];
    if (to < 0) continue;
    const int last = std::min(to, w - 1);
    for (int k = b * kBandRows; k < std::min(h, (b + 1) * kBandRows); ++k) {
      quint8* coverRow = coverAt + size_t(k) * span;
      auto* line = reinterpret_cast<QRgb*>(bits + (y0 + k) * stride) + x0;
      cover_lanes::blend(line + from, coverRow + from, last - from + 1, source);
      // Measures past the box's edge cover nothing of the picture.
      for (int x = w; x <= to; ++x) coverRow[x] = 0;
    }
  }
}

}  // namespace tavrune
