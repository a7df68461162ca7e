#pragma once

#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace tavrune::testing {

// The largest difference of one channel between two pictures, 255 when their
// sizes differ: a copied picture may differ from one painted in place by a
// rounding step or two on its blended edges.
inline int largestChannelDifference(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  if (x.size() != y.size()) return 255;
  int worst = 0;
  for (int row = 0; row < x.height(); ++row) {
    for (int col = 0; col < x.width(); ++col) {
      const QRgb p = x.pixel(col, row);
      const QRgb q = y.pixel(col, row);
      worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                        std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
    }
  }
  return worst;
}

// As above, over the pixels of `a` that lie off its edges: a pixel is on an
// edge when one of its channels differs from one of its eight neighbours' by
// more than `edge`. A shape drawn a fraction of a pixel away, or resampled,
// moves its edges by a little and leaves the rest as it was.
inline int largestChannelDifferenceOffEdges(const QImage& a, const QImage& b, int edge) {
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  if (x.size() != y.size()) return 255;
  const auto channelStep = [](QRgb p, QRgb q) {
    return std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                     std::abs(qAlpha(p) - qAlpha(q))});
  };
  int worst = 0;
  for (int row = 0; row < x.height(); ++row) {
    for (int col = 0; col < x.width(); ++col) {
      const QRgb p = x.pixel(col, row);
      bool onEdge = false;
      for (int dy = -1; dy <= 1 && !onEdge; ++dy) {
        for (int dx = -1; dx <= 1 && !onEdge; ++dx) {
          if (x.valid(col + dx, row + dy)) onEdge = channelStep(p, x.pixel(col + dx, row + dy)) > edge;
        }
      }
      if (!onEdge) worst = std::max(worst, channelStep(p, y.pixel(col, row)));
    }
  }
  return worst;
}

}  // namespace tavrune::testing
