#pragma once

#include <QPointF>
#include <QRectF>
#include <QSize>

namespace tavrune {

// The crop frame's view of an image: the image is scaled to just cover the
// frame at zoom 1 and moved by `pan` (the offset of the image's centre from
// the frame's centre, in frame pixels).
class CropGeometry {
 public:
  static constexpr double kFrameWidth = 300;
  static constexpr double kMinZoom = 1;
  static constexpr double kMaxZoom = 4;

  CropGeometry(double imageWidth, double imageHeight, double frameHeight)
      : iw_(imageWidth), ih_(imageHeight), fh_(frameHeight) {}

  // The frame's height for a width-to-height ratio.
  static double frameHeightFor(double aspect) { return kFrameWidth / aspect; }
  // The output size for an output width and a ratio (height rounded).
  static QSize outputSize(int width, double aspect);
  static double clampZoom(double zoom);

  // Frame pixels per image pixel.
  double scale(double zoom) const;
  // The part of the image the frame shows.
  QRectF sourceRect(QPointF pan, double zoom) const;
  // The nearest pan that keeps the frame covered.
  QPointF clampPan(QPointF pan, double zoom) const;

 private:
  double iw_;
  double ih_;
  double fh_;
};

}  // namespace tavrune
