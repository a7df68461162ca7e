#pragma once

#include <QColor>
#include <QFont>
#include <QJsonObject>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class QPainter;

namespace tavrune {

// How a user name is decorated: the equipped name colour, badge emoji and
// nameplate fill (each empty when nothing is worn there).
struct CosmeticNameLook {
  QJsonObject nameColor;
  QJsonObject badge;
  QJsonObject nameplate;

  bool operator==(const CosmeticNameLook&) const = default;
  bool hasPlate() const { return !nameplate.isEmpty(); }
  // The name's colour: the worn colour, else `fallback`, else `text`.
  QColor colorFor(const std::optional<QColor>& fallback, const QColor& text) const;
  // The shown line: the text, then two spaces and the badge when there is one.
  QString line(const QString& text) const;
};

// Inner spacing of a nameplate around the name.
inline constexpr int kNameplatePadX = 6;
inline constexpr int kNameplatePadY = 1;

// The width the decorated name takes in `font` (plate padding included).
int cosmeticNameWidth(const QFont& font, const QString& text, const CosmeticNameLook& look);

// What of a decorated name shows in a box of `box` wide and high, and the
// size it takes there (plate padding included): the measuring of a paint,
// done once for a name painted again and again.
struct CosmeticNameFit {
  QString shown;  // the line, cut with an ellipsis to the room
  QSize size;
  int pad = 0;  // the plate's padding at either end
  bool operator==(const CosmeticNameFit&) const = default;
};
CosmeticNameFit fitCosmeticName(const QSize& box, const QString& text, const CosmeticNameLook& look, const QFont& font);
// Where a fitted name stands in `box`: at its left, the right in a
// right-to-left layout, centred on its height.
QRect cosmeticNameRect(const QRect& box, const CosmeticNameFit& fit, Qt::LayoutDirection direction);
// The plate behind a name standing at `used`, when the look has one.
void paintCosmeticPlate(QPainter& painter, const QRect& used, const CosmeticNameLook& look);

// Paints the decorated name at the left of `box` (the right in a right-to-left
// layout), cut with an ellipsis to the box; answers the rectangle painted.
QRect paintCosmeticName(QPainter& painter, const QRect& box, const QString& text, const CosmeticNameLook& look,
                        const std::optional<QColor>& fallback, const QColor& textColor, const QFont& font,
                        Qt::LayoutDirection direction = Qt::LeftToRight);

}  // namespace tavrune
