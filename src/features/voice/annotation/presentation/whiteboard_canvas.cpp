/*
 * Feeds left-button drags to a drawing protocol and paints the strokes of its board. A press
 * starts a stroke or erases at that point, moves continue it, and the release ends it; the
 * protocol's changed signal then triggers the repaint. Input is ignored and only the empty panel
 * is painted when there is no protocol.
 */
#include "features/voice/annotation/presentation/whiteboard_canvas.h"

#include "core/time/clock.h"
#include "features/voice/annotation/domain/drawing_protocol.h"
#include "features/voice/annotation/domain/surface_units.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tavrune {

WhiteboardCanvas::WhiteboardCanvas(DrawingProtocol& protocol, QWidget* parent) : QWidget(parent), protocol_(&protocol) {
  setObjectName(QStringLiteral("whiteboardCanvas"));
  setCursor(Qt::CrossCursor);
  setAttribute(Qt::WA_NoSystemBackground);
  connect(&protocol, &DrawingProtocol::changed, this, qOverload<>(&QWidget::update));
}

QPointF WhiteboardCanvas::toBoard(QPointF local) const { return toVirtual(local, size()); }

void WhiteboardCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !protocol_) return;
  pressed_ = true;
  if (eraser_) {
    protocol_->eraseAt(toBoard(event->position()));
  } else {
    protocol_->beginStroke(toBoard(event->position()));
  }
  event->accept();
}

void WhiteboardCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_ || !protocol_) return;
  if (eraser_) {
    protocol_->eraseAt(toBoard(event->position()));
  } else {
    protocol_->extendStroke(toBoard(event->position()));
  }
  event->accept();
}

void WhiteboardCanvas::mouseReleaseEvent(QMouseEvent* event) {
  // The flag is cleared even if the protocol has gone since the press, so later moves do not count
  // as a drag. An eraser drag ends through endStroke too.
  if (event->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  if (protocol_) protocol_->endStroke();
  event->accept();
}

void WhiteboardCanvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath board;
  board.addRoundedRect(QRectF(rect()), 10, 10);
  p.fillPath(board, QColor(0x23, 0x27, 0x2A));
  if (!protocol_) return;
  // Clipping keeps strokes out of the rounded corners, which the panel leaves unpainted.
  p.setClipPath(board);
  painter_.paint(p, protocol_->board().strokes(), size(), Clock::instance().nowMs());
}

}  // namespace tavrune
