#pragma once

#include <QScrollBar>

namespace tavrune {

// A scroll bar that repaints for a new value only when its handle lands on
// other pixels: over a long list a wheel notch moves the handle by a
// fraction of a pixel, and the bar would be drawn again, style sheet rules
// and all, for the same picture.
class SteadyScrollBar : public QScrollBar {
 public:
  explicit SteadyScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

 protected:
  void sliderChange(SliderChange change) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect handleRect() const;

  QRect shownHandle_;
};

}  // namespace tavrune
