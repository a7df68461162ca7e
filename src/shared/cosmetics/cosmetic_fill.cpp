/*
 * Turns a cosmetic's JSON data into a brush, then draws it or writes it as a style sheet value.
 * cosmeticFillDecoration picks the source of the fill, and cosmeticFillCss goes through it too, so
 * a label and a painted widget with the same data look alike. A fill without a brush draws
 * nothing.
 */
#include "shared/cosmetics/cosmetic_fill.h"

#include "core/format_helpers/text_helpers.h"

#include <QJsonArray>
#include <QPainter>

namespace tavrune {

namespace {

// Spreads the stops evenly from 0 to 1: three colours land at 0, 0.5 and 1. It needs at least two
// colours, since one would give 0 / 0. ObjectMode makes the unit coordinates stretch to the box
// being painted.
QLinearGradient diagonal(const QList<QColor>& colors) {
  QLinearGradient g(0, 0, 1, 1);
  g.setCoordinateMode(QGradient::ObjectMode);
  for (qsizetype i = 0; i < colors.size(); ++i) g.setColorAt(qreal(i) / qreal(colors.size() - 1), colors[i]);
  return g;
}

QColor colorOf(const QString& text) { return QColor::fromRgba(hexColor(text)); }

}  // namespace

std::optional<QColor> cosmeticColor(const QJsonObject& data) {
  const QJsonValue v = data.value(QStringLiteral("color"));
  if (!v.isString() || v.toString().isEmpty()) return std::nullopt;
  return colorOf(v.toString());
}

std::optional<QLinearGradient> cosmeticGradient(const QJsonObject& data) {
  const QJsonValue v = data.value(QStringLiteral("gradient"));
  if (!v.isArray()) return std::nullopt;
  QList<QColor> colors;
  for (const QJsonValue& entry : v.toArray()) {
    // Entries that are not texts are dropped before the count below, so one text and one number
    // make no gradient.
    if (entry.isString()) colors.append(colorOf(entry.toString()));
  }
  if (colors.size() < 2) return std::nullopt;
  return diagonal(colors);
}

QLinearGradient assetFallbackGradient(const QString& asset) {
  // The modulus keeps h below 2^31, so h * 31 cannot overflow 64 bits. For "A" (65), h = 7 * 31 +
  // 65 = 282: the first hue is 282 / 360, and the second is 0, because 282 / 360 is 0 in whole
  // numbers.
  qint64 h = 7;
  for (const QChar unit : asset) h = (h * 31 + unit.unicode()) % (qint64(1) << 31);
  const QColor first = QColor::fromHslF(float(h % 360) / 360.0f, 0.55f, 0.42f);
  const QColor second = QColor::fromHslF(float((h / 360) % 360) / 360.0f, 0.55f, 0.28f);
  return diagonal({first, second});
}

QString cosmeticFillCss(const QJsonObject& data) {
  const CosmeticFill fill = cosmeticFillDecoration(data);
  if (!fill.brush) return QStringLiteral("transparent");
  const QGradient* gradient = fill.brush->gradient();
  // A solid brush has no gradient; HexArgb keeps the alpha that the default name format leaves
  // out.
  if (!gradient) return fill.brush->color().name(QColor::HexArgb);
  QString css = QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:1");
  for (const QGradientStop& stop : gradient->stops()) {
    css += QStringLiteral(", stop:%1 %2").arg(stop.first).arg(stop.second.name(QColor::HexArgb));
  }
  return css + QLatin1Char(')');
}

CosmeticFill cosmeticFillDecoration(const QJsonObject& data, qreal radius, FillShape shape) {
  CosmeticFill fill{std::nullopt, radius, shape};
  const QJsonValue asset = data.value(QStringLiteral("asset"));
  if (auto gradient = cosmeticGradient(data)) {
    fill.brush = QBrush(*gradient);
  } else if (auto color = cosmeticColor(data)) {
    fill.brush = QBrush(*color);
  } else if (asset.isString() && !asset.toString().isEmpty()) {
    fill.brush = QBrush(assetFallbackGradient(asset.toString()));
  } else if (asset.isString()) {
    fill.brush = std::nullopt;  // an empty artwork name draws nothing
  } else {
    fill.brush = QBrush(QColor(0xFF3A3D44));
  }
  return fill;
}

void CosmeticFill::paint(QPainter& painter, const QRectF& box) const {
  if (!brush) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(*brush);
  if (shape == FillShape::circle) {
    painter.drawEllipse(box);
  } else {
    painter.drawRoundedRect(box, radius, radius);
  }
  painter.restore();
}

}  // namespace tavrune
