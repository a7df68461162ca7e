/*
 * Holds the state of a crop and renders the result from it. Drags and zooms pass through
 * CropGeometry's clamps, and the export draws from sourceRect(), the same rectangle the preview
 * can use.
 */
#include "shared/crop/crop_session.h"

#include <QBuffer>
#include <QPainter>

namespace tavrune {

CropSession::CropSession(QImage image, double aspect) : image_(std::move(image)), aspect_(aspect) {}

CropGeometry CropSession::geometry() const { return CropGeometry(image_.width(), image_.height(), frameHeight()); }

void CropSession::drag(QPointF delta) { pan_ = geometry().clampPan(pan_ + delta, zoom_); }

// From zoom 2, a dy of 150 asks for 2 - 150 / 300 = 1.5, which setZoom then clamps.
void CropSession::wheel(double dy) { setZoom(zoom_ - dy / 300); }

void CropSession::setZoom(double zoom) {
  zoom_ = CropGeometry::clampZoom(zoom);
  // The pan is clamped against the zoom, so it has to be checked again after the zoom changes.
  pan_ = geometry().clampPan(pan_, zoom_);
}

void CropSession::rotateQuarter() {
  QImage turned(image_.height(), image_.width(), QImage::Format_ARGB32_Premultiplied);
  turned.fill(Qt::transparent);
  QPainter p(&turned);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // Rotation alone would put the image left of the canvas. With this shift (x, y) lands at (old
  // height - y, x), so the old top-left corner becomes the top-right.
  p.translate(image_.height(), 0);
  p.rotate(90);
  p.drawImage(0, 0, image_);
  p.end();
  image_ = std::move(turned);
  pan_ = QPointF();
}

QImage CropSession::render(int outputWidth) const {
  const QSize size = CropGeometry::outputSize(outputWidth, aspect_);
  QImage out(size, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), image_, sourceRect());
  p.end();
  return out;
}

QByteArray CropSession::renderPng(int outputWidth) const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!render(outputWidth).save(&buffer, "PNG")) return {};
  return bytes;
}

}  // namespace tavrune
