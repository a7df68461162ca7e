#pragma once

#include "features/store/wheel/domain/entities/wheel_reads.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

namespace tavrune {

inline constexpr QRgb kWheelFallbackColor = 0xFF3A3F4B;

// A slice colour of the service: six digits are opaque RGB, eight are ARGB
// ("#80FF0000" is half-transparent red), the first "#" optional; text that
// is not hexadecimal gives `fallback`. Unlike hexColor, the alpha is kept.
QColor wheelHexColor(const QString& text, QColor fallback = QColor::fromRgba(kWheelFallbackColor));

// What one slice shows: its label after the translation table, and the
// badge of a limited prize.
struct WheelSliceLabel {
  QString text;
  std::optional<QString> badge;
  bool operator==(const WheelSliceLabel&) const = default;
};

// The labels of `segments` in the language in use.
QList<WheelSliceLabel> wheelSliceLabels(const QList<WheelSegment>& segments);

// The coloured slices, dividers, rim, glyphs and labels, unrotated: slice k
// starts at k × slice − π/2 and runs clockwise. The page paints it once per
// size and slice list and turns the picture.
class WheelPainter {
 public:
  WheelPainter(QList<WheelSegment> segments, QList<WheelSliceLabel> labels)
      : segments_(std::move(segments)), labels_(std::move(labels)) {}
  void paint(QPainter& p, QSizeF size) const;
  bool shouldRepaint(const WheelPainter& old) const {
    return old.segments_ != segments_ || old.labels_ != labels_;
  }
  // The wheel's radius in a square of `side`.
  static qreal radiusFor(qreal side) { return side / 2 * 0.92; }

 private:
  void drawGlyph(QPainter& p, const QString& kind, qreal r) const;
  void drawLabel(QPainter& p, const WheelSliceLabel& label, qreal r) const;

  QList<WheelSegment> segments_;
  QList<WheelSliceLabel> labels_;
};

// The fixed frame, rim lights, hub and the pointer at the top.
class WheelOverlayPainter {
 public:
  void paint(QPainter& p, QSizeF size) const;
};

// One burst of 90 pieces from the centre of `square`, spreading and falling
// as `progress` runs from 0 to 1; the same seed gives the same pieces. The
// pieces may leave the square.
class WheelConfettiPainter {
 public:
  static constexpr int kPieces = 90;
  WheelConfettiPainter(qreal progress, qint64 seed) : progress_(progress), seed_(seed) {}
  void paint(QPainter& p, const QRectF& square) const;
  bool shouldRepaint(const WheelConfettiPainter& old) const {
    return old.progress_ != progress_ || old.seed_ != seed_;
  }
  // Whether a frame at this progress draws anything.
  bool visible() const { return progress_ > 0 && progress_ < 1; }

 private:
  qreal progress_;
  qint64 seed_;
};

}  // namespace tavrune
