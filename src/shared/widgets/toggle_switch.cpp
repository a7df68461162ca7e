/*
 * Paints a checkable button as a rounded track with a white knob, reading the fill and the knob's
 * side from the checked state at each repaint.
 */
#include "shared/widgets/toggle_switch.h"

#include "shared/theme/brand.h"

#include <QPainter>

namespace tavrune {

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  setFixedSize(sizeHint());
}

void ToggleSwitch::setTrackColours(const QColor& on, const QColor& off) {
  on_ = on;
  off_ = off;
  update();
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
  p.setPen(Qt::NoPen);
  // A colour that was never set is invalid, which selects the default.
  const QColor on = on_.isValid() ? on_ : kBrand();
  const QColor off = off_.isValid() ? off_ : QColor::fromRgbF(0, 0, 0, 0.22);
  p.setBrush(isChecked() ? on : off);
  p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
  // At 40 x 22 the track spans 1 to 39 and is 20 high, so the radius is 7 and the knob's centre
  // sits at x = 29 or x = 11.
  const qreal r = track.height() / 2 - 3;
  const bool right = isChecked() != isRightToLeft();
  const QPointF centre(right ? track.right() - r - 3 : track.left() + r + 3, track.center().y());
  p.setBrush(Qt::white);
  p.drawEllipse(centre, r, r);
}

}  // namespace tavrune
