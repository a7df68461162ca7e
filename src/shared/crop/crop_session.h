#pragma once

#include "core/uploads/crop_geometry.h"

#include <QByteArray>
#include <QImage>
#include <QPointF>

namespace tavrune {

// What the crop dialog edits: the image (replaced by each quarter turn), the
// zoom and the pan, kept valid through CropGeometry after every change.
class CropSession {
 public:
  CropSession(QImage image, double aspect);

  const QImage& image() const { return image_; }
  double aspect() const { return aspect_; }
  double zoom() const { return zoom_; }
  QPointF pan() const { return pan_; }
  double frameHeight() const { return CropGeometry::frameHeightFor(aspect_); }
  CropGeometry geometry() const;
  QRectF sourceRect() const { return geometry().sourceRect(pan_, zoom_); }

  void drag(QPointF delta);
  // A wheel step of `dy` pixels; positive (wheel down) zooms out.
  void wheel(double dy);
  void setZoom(double zoom);
  // Turns the image a quarter clockwise; the pan starts again at the centre.
  void rotateQuarter();

  // The framed part at `outputWidth` pixels wide, as PNG bytes (empty if
  // encoding failed). The circle preview does not mask it.
  QByteArray renderPng(int outputWidth) const;
  QImage render(int outputWidth) const;

 private:
  QImage image_;
  double aspect_;
  double zoom_ = 1;
  QPointF pan_;
};

}  // namespace tavrune
