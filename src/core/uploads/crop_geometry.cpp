/*
 * Converts between frame pixels and image pixels through one scale factor, for a frame 300 wide.
 */
#include "core/uploads/crop_geometry.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace tavrune {

QSize CropGeometry::outputSize(int width, double aspect) {
  return QSize(width, static_cast<int>(std::lround(width / aspect)));
}

double CropGeometry::clampZoom(double zoom) { return std::clamp(zoom, kMinZoom, kMaxZoom); }

// The larger ratio makes both sides cover: a 600x300 image in a 300x200 frame gives max(0.5,
// 0.667) at zoom 1.
double CropGeometry::scale(double zoom) const { return std::max(kFrameWidth / iw_, fh_ / ih_) * zoom; }

QRectF CropGeometry::sourceRect(QPointF pan, double zoom) const {
  const double s = scale(zoom);
  const double w = kFrameWidth / s;
  const double h = fh_ / s;
  return QRectF(iw_ / 2 - pan.x() / s - w / 2, ih_ / 2 - pan.y() / s - h / 2, w, h);
}

QPointF CropGeometry::clampPan(QPointF pan, double zoom) const {
  const double s = scale(zoom);
  // Half the overhang is the furthest the image may move: that image is 400 wide when scaled, so
  // 50 either way. The floor of 0 keeps the clamp's bounds in order.
  const double mx = std::max(0.0, (iw_ * s - kFrameWidth) / 2);
  const double my = std::max(0.0, (ih_ * s - fh_) / 2);
  return QPointF(std::clamp(pan.x(), -mx, mx), std::clamp(pan.y(), -my, my));
}

}  // namespace tavrune
