#pragma once

#include <QPixmap>
#include <QScrollBar>

namespace tavrune {

// A scroll bar that, for a new value, repaints only the stretch its handle
// left and entered, and nothing when the handle lands on the same pixels:
// over a long list a wheel notch moves the handle by a fraction of a pixel,
// and a whole repaint draws all of the track and the handle again through the
// style sheet, for pixels that did not change.
//
// Where the style draws nothing but the handle (a bare track, as the app's
// sheet has it) and the pointer is neither over the bar nor pressing it, the
// handle is the style's own picture of it, drawn once per size and copied;
// and its place is worked out from the style's places at either end, asked
// once per range, page and size: a style sheet's answers (rules matched,
// shapes filled) cost a good part of a notch's frame.
class SteadyScrollBar : public QScrollBar {
 public:
  explicit SteadyScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

 protected:
  void sliderChange(SliderChange change) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Where the handle is drawn at the current value.
  QRect handleRect() const;
  // The widget's states a style option takes (enabled, active, hovered,
  // focused), read without making one: a style option copies the palette
  // and measures the font.
  struct States {
    bool enabled = false;
    bool active = false;
    bool hovered = false;
    bool focused = false;
    bool operator==(const States&) const = default;
  };
  States statesNow() const;
  // What the style's places for the handle depend on besides the value.
  struct Places {
    QSize size;
    int minimum = 0;
    int maximum = 0;
    int pageStep = 0;
    bool upsideDown = false;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    States states;
    bool operator==(const Places&) const = default;
  };
  // What the look of the track and the handle depend on besides their places.
  struct Look {
    QSize size;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    States states;
    bool operator==(const Look&) const = default;
  };
  void learnPlaces(const Places& places) const;
  void learnLook(const Look& look) const;
  QRect styleHandleAt(int value) const;
  bool copiesHandle() const;
  QPixmap handlePicture(const QRect& handle) const;
  // What the handle's move changes: from one end of its old and new places
  // to the other, across the bar.
  QRect stretchOf(const QRect& from, const QRect& to) const;

  QRect shownHandle_;
  int shownValue_ = 0;

  // Learnt from the style; forgotten when the style, sheet, palette or state
  // changes.
  mutable bool placesLearnt_ = false;
  mutable Places places_;
  mutable QRect handleAtStart_;
  mutable QPoint travel_;
  mutable int span_ = 0;
  mutable bool lookLearnt_ = false;
  mutable Look look_;
  mutable bool bareTrack_ = false;
  mutable QPixmap handlePicture_;
};

}  // namespace tavrune
