/*
 * Paints a simple label from a stored QTextLayout and hands anything else to QLabel. Each paint
 * first checks that the label still qualifies, then reshapes only if text, font or direction
 * differ from the stored ones. Position, colour and clipping are worked out on every paint.
 */
#include "shared/widgets/shaped_once_label.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextLine>
#include <QtMath>

namespace tavrune {

bool ShapedOnceLabel::drawnAsOneLine() const {
  const QString t = text();
  // Indent is -1 unless set, hence the test for zero or less. A buddy matters because QLabel then
  // treats "&" as a mnemonic.
  return textFormat() == Qt::PlainText && !wordWrap() && frameWidth() == 0 && margin() == 0 && indent() <= 0 &&
         !t.isEmpty() && !t.contains(QLatin1Char('\n')) && !t.contains(QLatin1Char('\t')) && buddy() == nullptr;
}

void ShapedOnceLabel::paintEvent(QPaintEvent* event) {
  if (!drawnAsOneLine()) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter p(this);
  drawFrame(&p);
  // As QLabel and the style's drawItemText lay out one line: the text in its
  // own direction, placed by the visual alignment in the contents, clipped
  // to them only when it runs over.
  const QString t = text();
  const Qt::LayoutDirection direction = t.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
  const QFont font = p.font();
  // Size, alignment and colour are left out of the comparison because they are applied while
  // drawing, so changing them needs no new shaping.
  if (t != shapedText_ || font.key() != shapedFont_ || direction != shapedDirection_) {
    shaped_.setText(t);
    shaped_.setFont(font);
    QTextOption option;
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignLeft);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    shaped_.setTextOption(option);
    shaped_.setCacheEnabled(true);
    shaped_.beginLayout();
    QTextLine line = shaped_.createLine();
    // Wide enough that the text stays on one line. The layout is left-aligned at 0 and the real
    // alignment is added as an offset below.
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    shaped_.endLayout();
    shapedText_ = t;
    shapedFont_ = font.key();
    shapedDirection_ = direction;
  }
  const QTextLine line = shaped_.lineAt(0);
  const QRect r = contentsRect();
  const int align = QStyle::visualAlignment(direction, alignment());
  const qreal height = line.ascent() + line.descent();
  // The natural width serves the overflow test, while the advance further down places the text. In
  // contents 100 px wide, an advance of 60 starts at 20 when centred and at 40 when right-aligned.
  const qreal width = line.naturalTextWidth();
  qreal yoff = 0;
  if (align & Qt::AlignBottom) {
    yoff = r.height() - height;
  } else if (align & Qt::AlignVCenter) {
    yoff = (r.height() - height) / 2;
  }
  qreal boundsX = 0;
  if (align & Qt::AlignRight) {
    boundsX = r.width() - width;
  } else if (align & Qt::AlignHCenter) {
    boundsX = (r.width() - width) / 2;
  }
  const qreal advance = line.horizontalAdvance();
  qreal xoff = 0;
  if (align & Qt::AlignRight) {
    xoff = r.width() - advance;
  } else if (align & Qt::AlignHCenter) {
    xoff = (r.width() - advance) / 2;
  }
  QStyleOption option;
  option.initFrom(this);
  p.setPen(QPen(option.palette.brush(foregroundRole()), p.pen().widthF()));
  p.setLayoutDirection(direction);
  // Text that fits is drawn unclipped, so glyph parts reaching past their measured box are not cut
  // off.
  const bool clip = !QRectF(r).contains(QRectF(r.x() + boundsX, r.y() + yoff, width, height));
  if (clip) p.setClipRect(r, Qt::IntersectClip);
  line.draw(&p, QPointF(r.x() + xoff, r.y() + yoff));
}

}  // namespace tavrune
