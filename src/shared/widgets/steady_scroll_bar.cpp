#include "shared/widgets/steady_scroll_bar.h"

#include <QStyle>
#include <QStyleOptionSlider>

namespace tavrune {

namespace {

// Styles draw a handle's shadow or outline a little past its box.
constexpr int kHandleInk = 3;

}  // namespace

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

QRect SteadyScrollBar::handleRect() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

QRect SteadyScrollBar::stretchOf(const QRect& from, const QRect& to) const {
  const QRect both = from.united(to);
  if (orientation() == Qt::Vertical) return QRect(0, both.top() - kHandleInk, width(), both.height() + 2 * kHandleInk);
  return QRect(both.left() - kHandleInk, 0, both.width() + 2 * kHandleInk, height());
}

void SteadyScrollBar::sliderChange(SliderChange change) {
  if (change != SliderValueChange || !isVisible() || shownHandle_.isNull()) {
    QScrollBar::sliderChange(change);
    return;
  }
  const QRect handle = handleRect();
  if (handle == shownHandle_) return;
  // At either end the step buttons may look disabled: all of the bar then.
  const auto atEnd = [this](int v) { return v <= minimum() || v >= maximum(); };
  if (atEnd(value()) || atEnd(shownValue_)) {
    QScrollBar::sliderChange(change);
    return;
  }
  update(stretchOf(shownHandle_, handle));
}

void SteadyScrollBar::paintEvent(QPaintEvent* event) {
  shownHandle_ = handleRect();
  shownValue_ = value();
  QScrollBar::paintEvent(event);
}

}  // namespace tavrune
