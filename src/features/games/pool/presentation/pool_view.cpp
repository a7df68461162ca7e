#include "features/games/pool/presentation/pool_view.h"

#include <QMouseEvent>
#include <QPainter>

#include "features/games/platform/presentation/field_play_area.h"
#include "features/games/pool/presentation/controllers/pool_controller.h"
#include "features/games/pool/presentation/pool_palette.h"

namespace tavrune {

PoolView::PoolView(PoolController& controller, QWidget* parent) : QWidget(parent), controller_(controller) {
  setObjectName(QStringLiteral("poolTable"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The table is the same in every language: no mirrored canvas.
  setLayoutDirection(Qt::LeftToRight);
  setMouseTracking(false);
  connect(&controller_, &NotifierBase::changed, this, qOverload<>(&QWidget::update));
}

PoolView::~PoolView() = default;

QRect PoolView::playArea() const { return fieldPlayArea(size(), keptClear_ ? keptClear_() : QMargins()); }

PoolFit PoolView::fit() const {
  const QRect area = playArea();
  PoolFit f = poolFit(area.width(), area.height());
  f.offset += area.topLeft();
  return f;
}

void PoolView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PoolTableFrame frame;
  frame.balls = controller_.renderBalls();
  const std::optional<PoolBall> cue = controller_.cueBall();
  if (controller_.canAct() && controller_.aiming() && cue) {
    frame.cue = cue;
    frame.aimAngle = controller_.aimAngle();
    frame.aimPower = controller_.aimPower();
  }
  const QRect area = playArea();
  if (area != rect()) {
    for (const QRect& band : QRegion(rect()) - QRegion(area)) p.fillRect(band, QColor::fromRgba(pool::kAroundTable));
  }
  p.translate(area.topLeft());
  painter_.paint(p, frame, area.size());
}

void PoolView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || (taken_ && taken_(event->position())))
    return QWidget::mousePressEvent(event);
  pressed_ = true;
  dragging_ = false;
  pressAt_ = event->position().toPoint();
  event->accept();
}

void PoolView::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_) return QWidget::mouseMoveEvent(event);
  if (!dragging_ && (event->position().toPoint() - pressAt_).manhattanLength() > kDragPx) dragging_ = true;
  if (dragging_) aimAt(event->position());
  event->accept();
}

void PoolView::aimAt(QPointF viewPoint) {
  const std::optional<PoolBall> cue = controller_.cueBall();
  if (!controller_.canAct() || !cue) return;
  const PoolPull pull = poolPull(QPointF(cue->x, cue->y), fit().toTable(viewPoint));
  controller_.setAim(pull.angle, pull.power);
}

void PoolView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) return QWidget::mouseReleaseEvent(event);
  pressed_ = false;
  if (dragging_) {
    dragging_ = false;
    // Every drag end ends the aim, also one held while the turn passed: an
    // old cue must not come back on the next turn. The controller sends the
    // shot only while the user may act.
    controller_.shoot();
  } else if (controller_.canAct() && controller_.state().inHand) {
    const QPointF at = fit().toTable(event->position());
    controller_.placeCue(at.x(), at.y());
  }
  event->accept();
}

void PoolView::hideEvent(QHideEvent* event) {
  pressed_ = dragging_ = false;
  QWidget::hideEvent(event);
}

}  // namespace tavrune
