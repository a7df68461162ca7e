#pragma once

#include <QScrollBar>

namespace tavrune {

// A scroll bar that, for a new value, repaints only the stretch its handle
// left and entered, and nothing when the handle lands on the same pixels:
// over a long list a wheel notch moves the handle by a fraction of a pixel,
// and a whole repaint draws all of the track and the handle again through the
// style sheet, for pixels that did not change.
class SteadyScrollBar : public QScrollBar {
 public:
  explicit SteadyScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

 protected:
  void sliderChange(SliderChange change) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect handleRect() const;
  // What the handle's move changes: from one end of its old and new places
  // to the other, across the bar.
  QRect stretchOf(const QRect& from, const QRect& to) const;

  QRect shownHandle_;
  int shownValue_ = 0;
};

}  // namespace tavrune
