/*
 * Measures and paints a user name with its worn colour, badge and plate. paintCosmeticName runs
 * the steps in order: fit the line to the box, place the fitted size, paint the plate, then draw
 * the text over it. The fit carries the cut text, size and padding from the measuring to the later
 * steps, so plate and text agree.
 */
#include "shared/cosmetics/cosmetic_name.h"

#include "shared/cosmetics/cosmetic_fill.h"

#include <QFontMetrics>
#include <QPainter>

namespace tavrune {

QColor CosmeticNameLook::colorFor(const std::optional<QColor>& fallback, const QColor& text) const {
  if (const std::optional<QColor> worn = cosmeticColor(nameColor)) return *worn;
  return fallback.value_or(text);
}

QString CosmeticNameLook::line(const QString& text) const {
  const QJsonValue emoji = badge.value(QStringLiteral("emoji"));
  if (!emoji.isString() || emoji.toString().isEmpty()) return text;
  return text + QStringLiteral("  ") + emoji.toString();
}

int cosmeticNameWidth(const QFont& font, const QString& text, const CosmeticNameLook& look) {
  const int w = QFontMetrics(font).horizontalAdvance(look.line(text));
  return look.hasPlate() ? w + 2 * kNameplatePadX : w;
}

CosmeticNameFit fitCosmeticName(const QSize& box, const QString& text, const CosmeticNameLook& look, const QFont& font) {
  const QFontMetrics fm(font);
  const int pad = look.hasPlate() ? kNameplatePadX : 0;
  const int padY = look.hasPlate() ? kNameplatePadY : 0;
  // With a plate, a box 100 wide leaves 100 - 2 * 6 = 88 for the text. A box narrower than the
  // padding would go negative, so the room stops at 0.
  const int room = std::max(0, box.width() - 2 * pad);
  CosmeticNameFit fit;
  // The badge is at the end of the line, so a cut on the right takes it before the name.
  fit.shown = fm.elidedText(look.line(text), Qt::ElideRight, room);
  fit.size = QSize(std::min(box.width(), fm.horizontalAdvance(fit.shown) + 2 * pad),
                   std::min(box.height(), fm.height() + 2 * padY));
  fit.pad = pad;
  return fit;
}

QRect cosmeticNameRect(const QRect& box, const CosmeticNameFit& fit, Qt::LayoutDirection direction) {
  // QRect::right() is left + width - 1, hence the + 1. A box at 0, 100 wide, with a name 40 wide
  // gives 99 - 40 + 1 = 60, so the name ends on the box's last pixel.
  const int x = direction == Qt::RightToLeft ? box.right() - fit.size.width() + 1 : box.left();
  return QRect(QPoint(x, box.top() + (box.height() - fit.size.height()) / 2), fit.size);
}

void paintCosmeticPlate(QPainter& painter, const QRect& used, const CosmeticNameLook& look) {
  if (!look.hasPlate()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  cosmeticFillDecoration(look.nameplate, 6).paint(painter, QRectF(used));
  painter.restore();
}

QRect paintCosmeticName(QPainter& painter, const QRect& box, const QString& text, const CosmeticNameLook& look,
                        const std::optional<QColor>& fallback, const QColor& textColor, const QFont& font,
                        Qt::LayoutDirection direction) {
  const CosmeticNameFit fit = fitCosmeticName(box.size(), text, look, font);
  const QRect used = cosmeticNameRect(box, fit, direction);
  paintCosmeticPlate(painter, used, look);
  painter.save();
  painter.setFont(font);
  painter.setPen(look.colorFor(fallback, textColor));
  painter.drawText(used.adjusted(fit.pad, 0, -fit.pad, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   fit.shown);
  painter.restore();
  return used;
}

}  // namespace tavrune
