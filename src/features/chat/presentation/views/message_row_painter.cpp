#include "core/app_kernel/l10n.h"
#include "features/chat/domain/markup/attachment_plan.h"
#include "features/chat/presentation/views/message_row_layout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace tavrune {

namespace {


// A small progress ring in place of a component's caption while its
// interaction runs; painted rows do not animate, so it is a still ring.
void paintBusyMark(QPainter& p, const QRectF& rect, const QColor& colour) {
  const qreal d = std::min<qreal>(16, rect.height() - 10);
  const QRectF ring(rect.center().x() - d / 2, rect.center().y() - d / 2, d, d);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawArc(ring, 90 * 16, -270 * 16);
}

void paintPicture(QPainter& p, const RowPart& part, const QRectF& rect, const RowStyle& style) {
  if (rect.isNull()) return;
  if (!part.image.isNull() && !part.sensitive) {
    p.drawImage(rect, part.image);
    return;
  }
  // Not loaded yet, or covered until the user asks for it.
  p.setPen(Qt::NoPen);
  p.setBrush(style.dark ? QColor(0x1E, 0x1F, 0x22) : QColor(0xE3, 0xE5, 0xE8));
  p.drawRoundedRect(rect, 6, 6);
  if (part.sensitive) {
    p.setPen(style.muted);
    p.setFont(style.small);
    p.drawText(rect.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
               L10n::t(QStringLiteral("sensitive_hidden")) + QLatin1Char('\n') + L10n::t(QStringLiteral("sensitive_hidden_hint")));
  }
}

void paintPart(QPainter& p, const RowPart& part, const RowStyle& style) {
  p.save();
  switch (part.kind) {
    case RowPart::Kind::LinkCard:
    case RowPart::Kind::RichCard: {
      p.setPen(Qt::NoPen);
      p.setBrush(style.card);
      p.drawRoundedRect(part.rect, 4, 4);
      QRectF bar = part.rect;
      bar.setWidth(4);
      if (p.layoutDirection() == Qt::RightToLeft) bar.moveRight(part.rect.right());
      p.fillRect(bar, part.color);
      paintPicture(p, part, part.imageRect, style);
      break;
    }
    case RowPart::Kind::Button: {
      if (!part.enabled && !part.busy) p.setOpacity(0.5);
      p.setPen(Qt::NoPen);
      p.setBrush(part.color);
      p.drawRoundedRect(part.rect, 4, 4);
      if (part.busy) {
        paintBusyMark(p, part.rect, Qt::white);
        p.restore();
        return;
      }
      break;
    }
    case RowPart::Kind::Select: {
      if (!part.enabled && !part.busy) p.setOpacity(0.5);
      p.setPen(style.muted);
      p.setBrush(style.card);
      p.drawRoundedRect(part.rect.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
      if (part.busy) {
        paintBusyMark(p, part.rect, style.accent);
        p.restore();
        return;
      }
      // Right means the end edge here: the painter follows the view's direction.
      p.drawText(part.rect.adjusted(10, 0, -10, 0), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("▾"));
      break;
    }
    case RowPart::Kind::Frame: {
      p.setPen(QPen(style.dark ? QColor(0x4E, 0x50, 0x58) : QColor(0xD4, 0xD7, 0xDC), 1));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(part.rect.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
      break;
    }
    case RowPart::Kind::Audio: {
      p.setPen(Qt::NoPen);
      p.setBrush(style.card);
      p.drawRoundedRect(part.rect, 8, 8);
      const QRectF play(part.rect.left() + 8, part.rect.center().y() - 14, 28, 28);
      p.setBrush(style.accent);
      p.drawEllipse(play);
      QPainterPath tri;
      tri.moveTo(play.left() + 10, play.top() + 7);
      tri.lineTo(play.left() + 21, play.center().y());
      tri.lineTo(play.left() + 10, play.bottom() - 7);
      tri.closeSubpath();
      p.fillPath(tri, Qt::white);
      const QRectF bar(play.right() + 30, part.rect.center().y() - 2, 140, 4);
      p.setBrush(style.muted);
      p.drawRoundedRect(bar, 2, 2);
      p.setPen(style.muted);
      p.setFont(style.small);
      p.drawText(QRectF(bar.right() + 8, part.rect.top(), 44, part.rect.height()), Qt::AlignVCenter,
                 markup::playbackTime(0));
      p.setFont(style.smallBold);
      p.drawText(QRectF(part.rect.right() - 34, part.rect.top(), 30, part.rect.height()), Qt::AlignCenter,
                 markup::rateLabel(1.0));
      break;
    }
    case RowPart::Kind::Picture:
    case RowPart::Kind::Sticker:
      paintPicture(p, part, part.imageRect, style);
      break;
    case RowPart::Kind::File: {
      p.setPen(Qt::NoPen);
      p.setBrush(style.card);
      p.drawRoundedRect(part.rect, 6, 6);
      const QRectF icon(part.rect.left() + 12, part.rect.center().y() - 12, 20, 24);
      p.setBrush(style.accent);
      p.drawRoundedRect(icon, 3, 3);
      break;
    }
  }
  for (const RowText& t : part.texts) {
    QFont f = rowFont(style, t.font);
    f.setUnderline(t.underline);
    p.setFont(f);
    p.setPen(t.color);
    p.drawText(t.rect, Qt::AlignLeft | Qt::AlignVCenter, t.text);
  }
  for (const auto& [at, body] : part.bodies) body->paint(p, at);
  p.restore();
}

}  // namespace

void paintRow(QPainter& painter, const RowLayout& l, const QPointF& origin, const RowStyle& style) {
  painter.save();
  painter.translate(origin);
  painter.setRenderHint(QPainter::Antialiasing);
  if (l.highlighted) painter.fillRect(QRectF(0, 0, l.width, l.height), style.highlight);
  if (!l.divider.isNull()) {
    painter.setPen(QPen(style.divider, 1));
    painter.drawLine(QPointF(style.padding, l.divider.center().y()), QPointF(l.width - style.padding, l.divider.center().y()));
    painter.setFont(style.smallBold);
    const qreal labelW = QFontMetricsF(style.smallBold).horizontalAdvance(l.dividerLabel) + 12;
    const QRectF label = style.rightToLeft ? QRectF(style.padding, l.divider.top(), labelW, l.divider.height())
                                           : QRectF(l.width - style.padding - labelW, l.divider.top(), labelW, l.divider.height());
    painter.fillRect(label, style.background);
    painter.drawText(label, Qt::AlignCenter, l.dividerLabel);
  }
  if (l.system) {
    painter.setPen(style.muted);
    painter.setFont(style.small);
    painter.drawText(l.bodyRect, Qt::AlignCenter, l.systemText);
    painter.restore();
    return;
  }
  if (l.pending) painter.setOpacity(0.6);
  if (!l.avatar.isNull()) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(l.nameColor);
    painter.drawEllipse(l.avatar);
    painter.setPen(Qt::white);
    QFont f = style.name;
    f.setPixelSize(16);
    painter.setFont(f);
    painter.drawText(l.avatar, Qt::AlignCenter, l.initial);
    painter.setFont(style.name);
    painter.setPen(l.nameColor);
    painter.drawText(l.nameRect, Qt::AlignLeft | Qt::AlignVCenter, l.name);
    painter.setFont(style.small);
    painter.setPen(style.muted);
    painter.drawText(l.timeRect, Qt::AlignLeft | Qt::AlignVCenter, l.time);
  }
  painter.setFont(style.small);
  painter.setPen(style.muted);
  if (!l.replyRect.isNull()) painter.drawText(l.replyRect, Qt::AlignLeft | Qt::AlignVCenter, l.reply);
  if (!l.forwardedRect.isNull()) {
    QFont italic = style.small;
    italic.setItalic(true);
    painter.setFont(italic);
    painter.drawText(l.forwardedRect, Qt::AlignLeft | Qt::AlignVCenter, l.forwarded);
    painter.setFont(style.small);
  }
  if (!l.pinRect.isNull()) {
    painter.setPen(QColor(0xF0, 0xB2, 0x32));
    painter.drawText(l.pinRect, Qt::AlignCenter, QStringLiteral("📌"));
  }
  if (l.body) l.body->paint(painter, l.bodyRect.topLeft());
  paintPollCard(painter, l.poll, style);
  for (const RowPart& part : l.parts) paintPart(painter, part, style);
  if (!l.editedRect.isNull()) {
    painter.setFont(style.small);
    painter.setPen(style.muted);
    painter.drawText(l.editedRect, Qt::AlignLeft | Qt::AlignVCenter, l.edited);
  }
  for (const RowLayout::Chip& chip : l.chips) {
    QColor fill = chip.mine ? style.accent : style.card;
    if (chip.mine) fill.setAlpha(50);
    painter.setPen(chip.mine ? QPen(style.accent, 1) : Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(chip.rect.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.setFont(style.body.base);
    painter.setPen(style.body.text);
    painter.drawText(chip.rect, Qt::AlignCenter, chip.label);
  }
  painter.restore();
}

}  // namespace tavrune
