#include "features/games/headball/presentation/headball_view.h"

#include "core/time/clock.h"
#include "features/games/headball/domain/headball_game.h"
#include "features/games/headball/presentation/headball_palette.h"
#include "features/games/platform/presentation/field_play_area.h"

#include <QKeyEvent>
#include <QPainter>

namespace tavrune {

HeadballView::HeadballView(HeadballGame& game, QWidget* parent) : QWidget(parent), game_(game) {
  setObjectName(QStringLiteral("headballGame"));
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The field is the same in every language: no mirrored canvas.
  setLayoutDirection(Qt::LeftToRight);
  frames_ = Clock::instance().createTimer(this);
  connect(frames_, &Timer::timeout, this, &HeadballView::frame);
}

bool HeadballView::running() const { return frames_ && frames_->isActive(); }

void HeadballView::frame() {
  const qint64 now = Clock::instance().nowMs();
  const qint64 step = std::clamp<qint64>(now - lastFrameMs_, 0, kMaxStepMs);
  lastFrameMs_ = now;
  game_.update(static_cast<double>(step) / 1000.0);
  update();
}

QRect HeadballView::playArea() const { return fieldPlayArea(size(), keptClear_ ? keptClear_() : QMargins()); }

void HeadballView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect area = playArea();
  if (area != rect()) {
    const QRegion bands = QRegion(rect()) - QRegion(area);
    for (const QRect& band : bands) p.fillRect(band, QColor::fromRgba(hb::kBackgroundColour));
  }
  p.translate(area.topLeft());
  scene_.paint(p, game_, area.size());
}

void HeadballView::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  held_.insert(key);
  const auto kind = event->isAutoRepeat() ? HeadballGame::KeyKind::Repeat : HeadballGame::KeyKind::Down;
  if (!game_.onKeyEvent(kind, key, held_)) QWidget::keyPressEvent(event);
}

void HeadballView::keyReleaseEvent(QKeyEvent* event) {
  // Auto-repeat comes as release and press pairs: the key is still held.
  if (event->isAutoRepeat()) {
    event->accept();
    return;
  }
  const int key = event->key();
  held_.remove(key);
  if (!game_.onKeyEvent(HeadballGame::KeyKind::Up, key, held_)) QWidget::keyReleaseEvent(event);
}

void HeadballView::focusOutEvent(QFocusEvent* event) {
  held_.clear();
  game_.releaseKeys();
  QWidget::focusOutEvent(event);
}

void HeadballView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  lastFrameMs_ = Clock::instance().nowMs();
  frames_->start(kFrameMs);
  setFocus(Qt::OtherFocusReason);
}

void HeadballView::hideEvent(QHideEvent* event) {
  frames_->stop();
  QWidget::hideEvent(event);
}

}  // namespace tavrune
