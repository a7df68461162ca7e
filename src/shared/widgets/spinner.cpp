/*
 * Draws a three-quarter ring that turns clockwise while the widget is visible. Showing it starts a
 * timer from the shared clock and hiding stops it; each tick advances the step that the next paint
 * turns into a start angle.
 */
#include "shared/widgets/spinner.h"

#include "core/time/clock.h"
#include "shared/theme/brand.h"

#include <QPainter>

namespace tavrune {

Spinner::Spinner(int size, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("spinner"));
  setFixedSize(size, size);
  ticker_ = Clock::instance().createTimer(this);
  connect(ticker_, &Timer::timeout, this, [this] {
    step_ = (step_ + 1) % 60;
    update();
  });
}

void Spinner::setColour(const QColor& colour) {
  colour_ = colour;
  update();
}

void Spinner::showEvent(QShowEvent*) { ticker_->start(16); }

void Spinner::hideEvent(QHideEvent*) { ticker_->stop(); }

void Spinner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal stroke = width() / 10.0;
  QPen pen(colour_.isValid() ? colour_ : kBrand(), stroke, Qt::SolidLine, Qt::RoundCap);
  p.setPen(pen);
  const QRectF box = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
  // Qt counts arcs in sixteenths of a degree, counter-clockwise: step 15 gives -1440, a quarter
  // turn clockwise.
  const int start = -step_ * 6 * 16;
  p.drawArc(box, start, 270 * 16);
}

}  // namespace tavrune
