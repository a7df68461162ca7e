#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace tavrune::testing {

// Whether `image` holds a pixel within `tolerance` of `want` on each
// channel: a text drawn in that colour leaves some.
inline bool holdsColour(const QImage& image, const QColor& want, int tolerance = 24) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x) {
      if (std::abs(qRed(line[x]) - want.red()) <= tolerance && std::abs(qGreen(line[x]) - want.green()) <= tolerance &&
          std::abs(qBlue(line[x]) - want.blue()) <= tolerance) {
        return true;
      }
    }
  }
  return false;
}

// The relative luminance of a colour, as the usual contrast formula takes it.
inline double luminance(const QColor& c) {
  const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// 1 for two equal colours, 21 for black on white.
inline double contrast(const QColor& a, const QColor& b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How far the strongest pixel of `region` stands from its commonest one (the
// ground the text is written on): a text drawn in its ground's colour scores 1.
inline double inkContrastIn(const QImage& image, const QRect& region) {
  QHash<QRgb, int> counts;
  const QRect area = region.intersected(image.rect());
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) counts[image.pixel(x, y) | 0xFF000000u] += 1;
  }
  if (counts.isEmpty()) return 1;
  QRgb ground = counts.constBegin().key();
  for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
    if (it.value() > counts.value(ground)) ground = it.key();
  }
  double best = 1;
  for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) best = std::max(best, contrast(QColor(it.key()), QColor(ground)));
  return best;
}

}  // namespace tavrune::testing
