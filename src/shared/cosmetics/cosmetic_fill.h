#pragma once

#include <QBrush>
#include <QColor>
#include <QJsonObject>
#include <QLinearGradient>
#include <QString>

#include <optional>

class QPainter;

namespace tavrune {

// How a cosmetic item's data map is drawn. Gradients run from the top-left
// to the bottom-right corner of whatever box they fill.

// "color" when it is a non-empty text.
std::optional<QColor> cosmeticColor(const QJsonObject& data);
// "gradient" when it holds at least two colour texts.
std::optional<QLinearGradient> cosmeticGradient(const QJsonObject& data);
// Two colours derived from the artwork name; the same name, the same fill.
QLinearGradient assetFallbackGradient(const QString& asset);

enum class FillShape { rectangle, circle };

// The fill of a box decorated by `data`: a gradient, else the colour, else
// the asset's derived gradient; none (transparent) for an empty "asset";
// #3A3D44 when no key is usable. A circle ignores the corner radius.
struct CosmeticFill {
  std::optional<QBrush> brush;
  qreal radius = 0;
  FillShape shape = FillShape::rectangle;

  void paint(QPainter& painter, const QRectF& box) const;
};

CosmeticFill cosmeticFillDecoration(const QJsonObject& data, qreal radius = 0,
                                    FillShape shape = FillShape::rectangle);

// The same fill as a style sheet "background" value, for widgets the style
// sheet draws (labels): a colour, a diagonal gradient, or "transparent".
QString cosmeticFillCss(const QJsonObject& data);

}  // namespace tavrune
