/*
 * Turns left-button gestures over the widget into strokes on a drawing protocol, and paints that
 * protocol's board. Press, drag and release become begin, extend and end, or erasing while the
 * toolbar's eraser is on. A change the protocol signals asks for a repaint. The toolbar is
 * normally a sibling widget, so the resize, move, show and hide events keep its place and
 * visibility in step by hand.
 */
#include "features/voice/annotation/presentation/annotation_layer.h"

#include "core/time/clock.h"
#include "features/voice/annotation/domain/drawing_protocol.h"
#include "features/voice/annotation/domain/surface_units.h"
#include "features/voice/annotation/presentation/annotation_toolbar.h"

#include <QMouseEvent>
#include <QPainter>

namespace tavrune {

namespace {
constexpr int kToolbarTop = 8;
}  // namespace

AnnotationLayer::AnnotationLayer(AnnotationTransport& transport, bool canModerate, std::optional<QString> presenter,
                                 QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("annotationLayer"));
  setAttribute(Qt::WA_NoSystemBackground);
  setCursor(Qt::CrossCursor);
  protocol_ = new DrawingProtocol(transport, {QStringLiteral("ann"), true, std::move(presenter)}, this);
  connect(protocol_, &DrawingProtocol::changed, this, qOverload<>(&QWidget::update));
  toolbar_ = new AnnotationToolbar(*protocol_, canModerate, parent ? parent : this);
  protocol_->open();
  placeToolbar();
}

AnnotationLayer::~AnnotationLayer() {
  protocol_->close();
  // A toolbar in the parent would outlive the layer. If the parent has already deleted it, the
  // QPointer is null and this does nothing.
  delete toolbar_.data();
}

AnnotationToolbar* AnnotationLayer::toolbar() const { return toolbar_.data(); }

void AnnotationLayer::placeToolbar() {
  if (!toolbar_) return;
  toolbar_->adjustSize();
  // A sibling is placed in the parent's coordinates, so the layer's own position is added: a layer
  // at x 100, 800 wide, puts a 300-wide toolbar at 350.
  const QPoint origin = toolbar_->parentWidget() == this ? QPoint() : pos();
  toolbar_->move(origin.x() + (width() - toolbar_->width()) / 2, origin.y() + kToolbarTop);
  toolbar_->setVisible(!isHidden());
}

void AnnotationLayer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeToolbar();
}

void AnnotationLayer::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  placeToolbar();
}

void AnnotationLayer::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (toolbar_) toolbar_->show();
  placeToolbar();
}

void AnnotationLayer::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (toolbar_ && toolbar_->parentWidget() != this) toolbar_->hide();
}

void AnnotationLayer::input(QPointF local, bool start) {
  // A point at x 400 of an 800-wide layer becomes 500; drags beyond the edge are clamped to it.
  const QPointF at = toVirtual(local, size());
  if (toolbar_ && toolbar_->eraser()) {
    protocol_->eraseAt(at);
  } else if (start) {
    protocol_->beginStroke(at);
  } else {
    protocol_->extendStroke(at);
  }
}

void AnnotationLayer::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed_ = true;
  input(event->position(), true);
  event->accept();
}

void AnnotationLayer::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_ || !(event->buttons() & Qt::LeftButton)) return;
  input(event->position(), false);
  event->accept();
}

void AnnotationLayer::mouseReleaseEvent(QMouseEvent* event) {
  // Only a press taken here may end a stroke.
  if (event->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  protocol_->endStroke();
  event->accept();
}

void AnnotationLayer::paintEvent(QPaintEvent*) {
  QPainter p(this);
  painter_.paint(p, protocol_->board().strokes(), size(), Clock::instance().nowMs());
}

}  // namespace tavrune
