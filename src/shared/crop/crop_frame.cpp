/*
 * Shows the framed part of the session's image and passes mouse input to the session. The session
 * holds the image, pan and zoom and must outlive this widget, which keeps a reference to it. Each
 * drag or wheel step changes the session first and then asks for a repaint; a wheel step also
 * emits zoomChanged so that a zoom control can follow.
 */
#include "shared/crop/crop_frame.h"

#include "shared/crop/crop_session.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <cmath>

namespace tavrune {

CropFrame::CropFrame(CropSession& session, bool circle, QWidget* parent)
    : QWidget(parent), session_(session), circle_(circle) {
  setObjectName(QStringLiteral("cropFrame"));
  setFixedSize(static_cast<int>(CropGeometry::kFrameWidth), static_cast<int>(std::lround(session.frameHeight())));
  setCursor(Qt::OpenHandCursor);
}

void CropFrame::refresh() {
  setFixedHeight(static_cast<int>(std::lround(session_.frameHeight())));
  update();
}

void CropFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath clip;
  const qreal radius = circle_ ? 300 : 10;
  const QRectF area(rect());
  // Half the shorter side caps the radius: 300 on a 300 by 300 frame becomes 150, a full circle.
  const qreal r = std::min(radius, std::min(area.width(), area.height()) / 2);
  clip.addRoundedRect(area, r, r);
  p.setClipPath(clip);
  p.drawImage(area, session_.image(), session_.sourceRect());
}

void CropFrame::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragging_ = true;
  last_ = event->position();
  setCursor(Qt::ClosedHandCursor);
}

void CropFrame::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  // The session adds each step to its pan, so this passes the movement since the last event, not
  // since the press.
  session_.drag(event->position() - last_);
  last_ = event->position();
  update();
}

void CropFrame::mouseReleaseEvent(QMouseEvent*) {
  dragging_ = false;
  setCursor(Qt::OpenHandCursor);
}

void CropFrame::wheelEvent(QWheelEvent* event) {
  // Qt's wheel delta is positive away from the user; a step down zooms out.
  const double dy = event->pixelDelta().isNull() ? -event->angleDelta().y() : -event->pixelDelta().y();
  session_.wheel(dy);
  update();
  Q_EMIT zoomChanged();
  event->accept();
}

}  // namespace tavrune
