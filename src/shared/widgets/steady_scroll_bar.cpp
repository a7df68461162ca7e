#include "shared/widgets/steady_scroll_bar.h"

#include <QStyle>
#include <QStyleOptionSlider>

namespace tavrune {

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

QRect SteadyScrollBar::handleRect() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

void SteadyScrollBar::sliderChange(SliderChange change) {
  if (change == SliderValueChange && isVisible() && !shownHandle_.isNull() && handleRect() == shownHandle_) return;
  QScrollBar::sliderChange(change);
}

void SteadyScrollBar::paintEvent(QPaintEvent* event) {
  shownHandle_ = handleRect();
  QScrollBar::paintEvent(event);
}

}  // namespace tavrune
