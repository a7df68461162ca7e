#pragma once

#include "features/store/wheel/presentation/painters/wheel_painters.h"

#include <QPixmap>
#include <QWidget>

namespace tavrune {

// The wheel: the slices as one picture painted per size, pixel ratio and
// slice list and drawn turned by the current angle, the frame and pointer as
// another picture painted once per size, and the confetti over both. The
// square is centred in the area, at most 560 wide; the confetti may fly past
// it. At rest nothing asks for a paint.
class WheelArea : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxSide = 560;

  explicit WheelArea(QWidget* parent = nullptr);

  void setSegments(const QList<WheelSegment>& segments);
  void setAngle(qreal radians);
  qreal angle() const { return angle_; }
  void setConfetti(qreal progress, qint64 seed);
  QRect square() const;
  // The kept pictures (their cache keys tell whether a frame painted them
  // again).
  const QPixmap& sliceLayer() const { return slices_; }
  const QPixmap& overlayLayer() const { return overlay_; }

  QSize sizeHint() const override { return {kMaxSide, kMaxSide}; }
  QSize minimumSizeHint() const override { return {160, 160}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void ensureLayers(int side, qreal dpr);

  QList<WheelSegment> segments_;
  QList<WheelSliceLabel> labels_;
  qreal angle_ = 0;
  qreal confettiProgress_ = 0;
  qint64 confettiSeed_ = 0;
  QPixmap slices_;
  QPixmap overlay_;
  bool slicesStale_ = true;
};

}  // namespace tavrune
