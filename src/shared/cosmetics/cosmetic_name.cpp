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

QRect paintCosmeticName(QPainter& painter, const QRect& box, const QString& text, const CosmeticNameLook& look,
                        const std::optional<QColor>& fallback, const QColor& textColor, const QFont& font,
                        Qt::LayoutDirection direction) {
  const QFontMetrics fm(font);
  const int pad = look.hasPlate() ? kNameplatePadX : 0;
  const int padY = look.hasPlate() ? kNameplatePadY : 0;
  const int room = std::max(0, box.width() - 2 * pad);
  const QString shown = fm.elidedText(look.line(text), Qt::ElideRight, room);
  const int width = std::min(box.width(), fm.horizontalAdvance(shown) + 2 * pad);
  const int height = std::min(box.height(), fm.height() + 2 * padY);
  const int x = direction == Qt::RightToLeft ? box.right() - width + 1 : box.left();
  const QRect used(x, box.top() + (box.height() - height) / 2, width, height);
  painter.save();
  if (look.hasPlate()) {
    painter.setRenderHint(QPainter::Antialiasing);
    cosmeticFillDecoration(look.nameplate, 6).paint(painter, QRectF(used));
  }
  painter.setFont(font);
  painter.setPen(look.colorFor(fallback, textColor));
  painter.drawText(used.adjusted(pad, 0, -pad, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
  painter.restore();
  return used;
}

}  // namespace tavrune
