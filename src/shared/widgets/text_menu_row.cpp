/*
 * Paints a menu row by hand: the tint first, then the optional hint at the trailing edge, then the
 * label in the room that is left. Measuring and painting share the same two fonts and the same
 * paddings, so a change to one must be made in the other. The enter and leave handlers keep a flag
 * and ask for a repaint, and the painting reads that flag together with the button's own pressed
 * state.
 */
#include "shared/widgets/text_menu_row.h"

#include "shared/theme/brand.h"

#include <QFontMetrics>
#include <QPainter>

namespace tavrune {

namespace {

constexpr int kPadX = 10;
constexpr int kPadY = 7;
constexpr int kHintGap = 24;
constexpr int kRowRadius = 6;

QColor tone(bool white, qreal alpha) {
  QColor c = white ? QColor(Qt::white) : QColor(Qt::black);
  c.setAlphaF(alpha);
  return c;
}

}  // namespace

TextMenuRow::TextMenuRow(const QString& label, std::optional<QString> hint, bool dark, QWidget* parent)
    : QAbstractButton(parent), hint_(std::move(hint)), dark_(dark) {
  setObjectName(QStringLiteral("textMenuRow"));
  setText(label);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
}

QFont TextMenuRow::labelFont() const {
  QFont f = font();
  f.setPixelSize(14);  // 13.5 rounded to whole pixels
  return f;
}

QFont TextMenuRow::hintFont() const {
  QFont f = font();
  f.setPixelSize(12);  // 11.5 rounded
  return f;
}

QSize TextMenuRow::sizeHint() const {
  const QFontMetrics label(labelFont());
  int width = label.horizontalAdvance(text());
  if (hint_) width += kHintGap + QFontMetrics(hintFont()).horizontalAdvance(*hint_);
  // With a label 80 px wide and a hint of 40, the width is 80 + 24 + 40 + 20 = 164.
  return {width + 2 * kPadX, label.height() + 2 * kPadY};
}

void TextMenuRow::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void TextMenuRow::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void TextMenuRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (isDown() || hovered_) {
    QColor fill = kBrand();
    // A pressed row keeps the full colour, so it stands out from one that is merely hovered.
    if (!isDown()) fill.setAlphaF(0.85);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(rect(), kRowRadius, kRowRadius);
  }
  const QRect inner = rect().adjusted(kPadX, 0, -kPadX, 0);
  int hintWidth = 0;
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  if (hint_) {
    painter.setFont(hintFont());
    painter.setPen(dark_ ? tone(true, 0.54) : tone(false, 0.45));
    hintWidth = painter.fontMetrics().horizontalAdvance(*hint_);
    // The side is already chosen from the layout direction; AlignAbsolute stops Qt from mirroring
    // it a second time.
    painter.drawText(inner, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignLeft : Qt::AlignRight), *hint_);
  }
  painter.setFont(labelFont());
  painter.setPen(dark_ ? tone(true, 0.92) : tone(false, 0.87));
  QRect labelRect = inner;
  // In a row 164 px wide, inner runs from 10 to 153; a 40 px hint puts the label's right edge at
  // 153 - 40 - 24 = 89, which leaves exactly 80 px. A narrower row cuts the label with an
  // ellipsis, never the hint.
  if (hint_) (rtl ? labelRect.setLeft(inner.left() + hintWidth + kHintGap) : labelRect.setRight(inner.right() - hintWidth - kHintGap));
  const QString shown = painter.fontMetrics().elidedText(text(), Qt::ElideRight, labelRect.width());
  painter.drawText(labelRect, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft), shown);
}

}  // namespace tavrune
