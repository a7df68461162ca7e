/*
 * Draws the wheel from two kept pixmaps, so that turning it costs one rotated copy and not a new
 * painting. The setters compare against the held state, store a change and ask for a repaint.
 * paintEvent then takes the current square, lets ensureLayers rebuild a picture that no longer
 * fits, and draws slices, overlay and confetti in that order. New segments or a new language mark
 * the slices stale; the angle and the confetti leave both pictures as they are.
 */
#include "features/store/wheel/presentation/views/wheel_area.h"

#include "core/app_kernel/l10n.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <numbers>

namespace tavrune {

WheelArea::WheelArea(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("wheel_area"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setAccessibleName(L10n::t(QStringLiteral("wheel_title")));
}

void WheelArea::setSegments(const QList<WheelSegment>& segments) {
  QList<WheelSliceLabel> labels = wheelSliceLabels(segments);
  const WheelPainter next(segments, labels);
  if (!next.shouldRepaint(WheelPainter(segments_, labels_))) return;
  segments_ = segments;
  labels_ = std::move(labels);
  slicesStale_ = true;
  update(square());
}

void WheelArea::setAngle(qreal radians) {
  if (radians == angle_) return;
  angle_ = radians;
  update(square());
}

void WheelArea::setConfetti(qreal progress, qint64 seed) {
  const WheelConfettiPainter next(progress, seed);
  const WheelConfettiPainter old(confettiProgress_, confettiSeed_);
  if (!next.shouldRepaint(old)) return;
  // The old state counts too: when confetti goes from visible to hidden, one more paint has to
  // clear the last pieces. The whole widget is updated because they may lie outside the square.
  const bool drawn = old.visible() || next.visible();
  confettiProgress_ = progress;
  confettiSeed_ = seed;
  if (drawn) update();
}

QRect WheelArea::square() const {
  // An area of 800 by 400 gives a side of 400, placed at x 200 and y 0.
  const int side = std::min({width(), height(), kMaxSide});
  return QRect((width() - side) / 2, (height() - side) / 2, side, side);
}

void WheelArea::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Slice labels are service texts through the table: a new language paints
  // them again.
  if (event->type() == QEvent::LanguageChange) {
    labels_ = wheelSliceLabels(segments_);
    slicesStale_ = true;
    update();
  }
}

void WheelArea::ensureLayers(int side, qreal dpr) {
  // The size is in device pixels: a side of 300 at ratio 1.5 makes a pixmap of 450, which is still
  // painted in 300 units because the ratio is set on it.
  const QSize pixels(qRound(side * dpr), qRound(side * dpr));
  if (slicesStale_ || slices_.size() != pixels || slices_.devicePixelRatio() != dpr) {
    slices_ = QPixmap(pixels);
    slices_.setDevicePixelRatio(dpr);
    slices_.fill(Qt::transparent);
    QPainter p(&slices_);
    WheelPainter(segments_, labels_).paint(p, QSizeF(side, side));
    slicesStale_ = false;
  }
  if (overlay_.size() != pixels || overlay_.devicePixelRatio() != dpr) {
    overlay_ = QPixmap(pixels);
    overlay_.setDevicePixelRatio(dpr);
    overlay_.fill(Qt::transparent);
    QPainter p(&overlay_);
    WheelOverlayPainter().paint(p, QSizeF(side, side));
  }
}

void WheelArea::paintEvent(QPaintEvent*) {
  const QRect sq = square();
  if (sq.width() <= 0) return;
  ensureLayers(sq.width(), devicePixelRatioF());
  QPainter p(this);
  if (!segments_.isEmpty()) {
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The origin moves to the centre so that the turn is about it, and the picture is then drawn
    // from minus half its side. QPainter takes degrees, so pi / 2 becomes 90, a quarter turn
    // clockwise.
    p.translate(QRectF(sq).center());
    p.rotate(angle_ * 180 / std::numbers::pi);
    p.drawPixmap(QPointF(-sq.width() / 2.0, -sq.height() / 2.0), slices_);
    p.restore();
  }
  p.drawPixmap(sq.topLeft(), overlay_);
  WheelConfettiPainter(confettiProgress_, confettiSeed_).paint(p, QRectF(sq));
}

}  // namespace tavrune
