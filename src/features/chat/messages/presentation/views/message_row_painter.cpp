#include "core/app_kernel/l10n.h"
#include "features/chat/messages/domain/markup/attachment_plan.h"
#include "features/chat/messages/presentation/views/message_row_layout.h"
#include "shared/drawing/clipped_area.h"
#include "shared/drawing/kept_picture.h"
#include "shared/drawing/kept_sprite.h"
#include "shared/widgets/material_icon.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace tavrune {

namespace {

// A line of outside text (a name, a card's title, a quoted reply) keeps its
// own direction, so a Latin sentence in a right-to-left window keeps its full
// stop at the end; it still sits at the window's reading edge.
void drawOwnDirection(QPainter& p, const QRectF& rect, const QString& text, bool rightToLeftWindow, const ShapedText& shaped) {
  shaped.draw(p, rect, Qt::AlignVCenter | (rightToLeftWindow ? Qt::AlignRight : Qt::AlignLeft), text,
              text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
}

// A row's own short text in the painter's direction, as drawText would place
// it: a leading alignment follows the direction.
void drawRowText(QPainter& p, const QRectF& rect, Qt::Alignment align, const QString& text, const ShapedText& shaped) {
  if (p.layoutDirection() == Qt::RightToLeft && !(align & Qt::AlignHCenter)) {
    align = (align & ~Qt::AlignHorizontal_Mask) | ((align & Qt::AlignRight) ? Qt::AlignLeft : Qt::AlignRight);
  }
  shaped.draw(p, rect, align, text, p.layoutDirection());
}


// A small progress ring in place of a component's caption while its
// interaction runs; painted rows do not animate, so it is a still ring.
void paintBusyMark(QPainter& p, const QRectF& rect, const QColor& colour) {
  const qreal d = std::min<qreal>(16, rect.height() - 10);
  const QRectF ring(rect.center().x() - d / 2, rect.center().y() - d / 2, d, d);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawArc(ring, 90 * 16, -270 * 16);
}

// The middle of the picture that fills `rect` (its aspect kept).
QRectF coverSource(const QImage& image, const QRectF& rect) {
  const QSizeF src = image.size();
  if (rect.isEmpty() || src.isEmpty()) return QRectF(QPointF(), src);
  const qreal scale = std::max(rect.width() / src.width(), rect.height() / src.height());
  const QSizeF used(rect.width() / scale, rect.height() / scale);
  return QRectF(QPointF((src.width() - used.width()) / 2, (src.height() - used.height()) / 2), used);
}

void paintPicture(QPainter& p, const QImage& image, bool broken, bool sensitive, bool cover, const QRectF& rect,
                  const RowStyle& style) {
  if (rect.isNull()) return;
  if (!image.isNull() && !sensitive) {
    drawKeptPicture(p, image, cover ? coverSource(image, rect) : QRectF(image.rect()), rect, 4);
    return;
  }
  // Not loaded yet, failed, or covered until the user asks for it.
  p.setPen(Qt::NoPen);
  p.setBrush(style.dark ? QColor(0x1E, 0x1F, 0x22) : QColor(0xE3, 0xE5, 0xE8));
  p.drawRoundedRect(rect, 6, 6);
  if (sensitive) {
    p.setPen(style.muted);
    p.setFont(style.small);
    p.drawText(rect.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
               L10n::t(QStringLiteral("sensitive_hidden")) + QLatin1Char('\n') + L10n::t(QStringLiteral("sensitive_hidden_hint")));
  } else if (broken) {
    QColor dim = style.muted;
    dim.setAlphaF(0.55);
    const int side = static_cast<int>(std::min<qreal>(std::min(rect.width(), rect.height()) * 0.5, 64));
    const QPixmap icon = materialPixmap(QStringLiteral("broken_image"), side, dim, p.device() ? p.device()->devicePixelRatioF() : 2.0);
    p.drawPixmap(QRectF(rect.center().x() - side / 2.0, rect.center().y() - side / 2.0, side, side), icon, icon.rect());
  }
}

void paintPicture(QPainter& p, const RowPart& part, const QRectF& rect, const RowStyle& style, bool cover = false) {
  paintPicture(p, part.image, part.broken, part.sensitive, cover, rect, style);
}

void paintAudio(QPainter& p, const RowPart& part, const RowStyle& style) {
  const AudioPartRects r = audioPartRects(part.rect);
  p.setPen(Qt::NoPen);
  p.setBrush(style.card);
  p.drawRoundedRect(part.rect, 8, 8);
  p.setBrush(style.accent);
  p.drawEllipse(r.play);
  if (part.audio.playing) {
    const qreal w = 4;
    p.fillRect(QRectF(r.play.center().x() - w - 1.5, r.play.top() + 8, w, r.play.height() - 16), Qt::white);
    p.fillRect(QRectF(r.play.center().x() + 1.5, r.play.top() + 8, w, r.play.height() - 16), Qt::white);
  } else {
    QPainterPath tri;
    tri.moveTo(r.play.left() + 10, r.play.top() + 7);
    tri.lineTo(r.play.left() + 21, r.play.center().y());
    tri.lineTo(r.play.left() + 10, r.play.bottom() - 7);
    tri.closeSubpath();
    p.fillPath(tri, Qt::white);
  }
  QColor faint = style.muted;
  faint.setAlphaF(0.6);
  const int side = static_cast<int>(r.wave.width());
  const QPixmap wave = materialPixmap(QStringLiteral("graphic_eq"), side, faint, p.device() ? p.device()->devicePixelRatioF() : 2.0);
  p.drawPixmap(r.wave, wave, wave.rect());
  const QRectF track(r.bar.left(), r.bar.center().y() - 2, r.bar.width(), 4);
  p.setPen(Qt::NoPen);
  p.setBrush(style.dark ? QColor(0x4E, 0x50, 0x58) : QColor(0xD4, 0xD7, 0xDC));
  p.drawRoundedRect(track, 2, 2);
  if (const double f = part.audio.fraction(); f > 0) {
    p.setBrush(style.accent);
    p.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * f, track.height())), 2, 2);
  }
  p.setPen(style.muted);
  p.setFont(style.small);
  drawRowText(p, r.time, Qt::AlignVCenter | Qt::AlignLeft, part.audio.timeText(), part.shownTime);
  p.setFont(style.smallBold);
  p.setPen(part.audio.rate != 1.0 ? style.accent : style.muted);
  drawRowText(p, r.rate, Qt::AlignCenter, markup::rateLabel(part.audio.rate), part.shownRate);
}

// Everything a part may draw on: its box, its pictures, its texts and bodies.
QRectF partBounds(const RowPart& part) {
  QRectF bounds = part.rect | part.imageRect | part.thumbRect;
  for (const auto& icon : part.icons) bounds |= icon.first;
  for (const RowText& t : part.texts) bounds |= t.rect;
  for (const auto& [at, body] : part.bodies) bounds |= QRectF(at, QSizeF(body->width(), body->height()));
  return bounds;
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
      paintPicture(p, part, part.imageRect, style, true);
      if (!part.thumbRect.isNull()) paintPicture(p, part.thumb, false, false, true, part.thumbRect, style);
      for (const auto& [rect, icon] : part.icons) {
        if (icon.isNull()) continue;  // a failed icon leaves its space
        QPainterPath round;
        round.addEllipse(rect);
        p.save();
        p.setClipPath(round, Qt::IntersectClip);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(rect, icon, coverSource(icon, rect));
        p.restore();
      }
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
      drawRowText(p, part.rect.adjusted(10, 0, -10, 0), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("▾"), part.shownMark);
      break;
    }
    case RowPart::Kind::Frame: {
      p.setPen(QPen(style.dark ? QColor(0x4E, 0x50, 0x58) : QColor(0xD4, 0xD7, 0xDC), 1));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(part.rect.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
      break;
    }
    case RowPart::Kind::Audio: {
      // Media controls read left to right in either direction.
      p.setLayoutDirection(Qt::LeftToRight);
      paintAudio(p, part, style);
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
    drawOwnDirection(p, t.rect, t.text, style.rightToLeft, t.shaped);
  }
  for (const auto& [at, body] : part.bodies) body->paint(p, at);
  p.restore();
}

}  // namespace

void paintRow(QPainter& painter, const RowLayout& l, const QPointF& origin, const RowStyle& style) {
  painter.save();
  painter.translate(origin);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF area = clippedArea(painter);
  // A text's glyphs may reach past its box (an accent, an emoji) by about its height.
  const auto showsText = [&](const QRectF& r) { return !r.isNull() && reachesArea(area, r, r.height()); };
  const auto shows = [&](const QRectF& r) { return reachesArea(area, r, 2); };
  if (l.highlighted) painter.fillRect(QRectF(0, 0, l.width, l.height), style.highlight);
  if (!l.divider.isNull() && showsText(l.divider)) {
    // The line as a one-pixel band: the same pixels a 1 px pen draws, without
    // the stroker's cost at every paint of a strip it crosses.
    const qreal lineY = l.divider.center().y();
    painter.fillRect(QRectF(style.padding - 0.5, lineY - 0.5, l.width - 2 * style.padding + 1, 1), style.divider);
    painter.setPen(style.divider);
    painter.setFont(style.smallBold);
    const qreal labelW = QFontMetricsF(style.smallBold).horizontalAdvance(l.dividerLabel) + 12;
    const QRectF label = style.rightToLeft ? QRectF(style.padding, l.divider.top(), labelW, l.divider.height())
                                           : QRectF(l.width - style.padding - labelW, l.divider.top(), labelW, l.divider.height());
    painter.fillRect(label, style.background);
    drawRowText(painter, label, Qt::AlignCenter, l.dividerLabel, l.dividerShaped);
  }
  if (l.system) {
    painter.setPen(style.muted);
    painter.setFont(style.small);
    drawRowText(painter, l.bodyRect, Qt::AlignCenter, l.systemText, l.systemShaped);
    painter.restore();
    return;
  }
  if (l.pending) painter.setOpacity(0.6);
  if (!l.avatar.isNull() && shows(l.avatar)) {
    const QColor disc = l.avatarColor.isValid() ? l.avatarColor : l.nameColor;
    const auto paintAvatar = [&](QPainter& p, const QRectF& at) {
      p.setPen(Qt::NoPen);
      p.setBrush(disc);
      p.drawEllipse(at);
      if (l.avatarImage.isNull()) return;
      p.save();
      QPainterPath circle;
      circle.addEllipse(at);
      p.setClipPath(circle, Qt::IntersectClip);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawImage(at, l.avatarImage);
      p.restore();
    };
    // An author's disc and picture look the same in each of their rows:
    // drawn once, then copied. A faded row shows its disc through its faded
    // picture, which a faded copy of the two would not.
    if (painter.opacity() < 1 && !l.avatarImage.isNull()) {
      paintAvatar(painter, l.avatar);
    } else {
      painter.setPen(Qt::NoPen);
      painter.setBrush(disc);
      const QRectF round(-l.avatar.width() / 2, -l.avatar.height() / 2, l.avatar.width(), l.avatar.height());
      const QString what = QStringLiteral("avatar|") + QString::number(disc.rgba()) + QLatin1Char('|') +
                           QString::number(l.avatar.width()) + QLatin1Char('|') +
                           (l.avatarImage.isNull() ? QString() : QString::number(l.avatarImage.cacheKey()));
      drawKeptSprite(painter, l.avatar.center(), std::max(l.avatar.width(), l.avatar.height()) / 2, what,
                     [&](QPainter& p) { paintAvatar(p, round); });
    }
    if (l.avatarImage.isNull()) {
      painter.setPen(Qt::white);
      QFont f = style.name;
      f.setPixelSize(style.initialPx);
      painter.setFont(f);
      drawRowText(painter, l.avatar, Qt::AlignCenter, l.initial, l.initialShaped);
    }
  }
  if (!l.avatar.isNull() && showsText(l.nameRect | l.timeRect)) {
    if (l.nameLook == CosmeticNameLook{}) {
      painter.setFont(style.name);
      painter.setPen(l.nameColor);
      drawRowText(painter, l.nameRect, Qt::AlignLeft | Qt::AlignVCenter, l.name, l.nameShaped);
    } else {
      const QRect used = cosmeticNameRect(l.nameRect.toAlignedRect(), l.nameFit, painter.layoutDirection());
      paintCosmeticPlate(painter, used, l.nameLook);
      painter.setFont(style.name);
      painter.setPen(l.nameLook.colorFor(l.nameColor, l.nameColor));
      drawRowText(painter, used.adjusted(l.nameFit.pad, 0, -l.nameFit.pad, 0), Qt::AlignLeft | Qt::AlignVCenter,
                  l.nameFit.shown, l.nameShaped);
    }
    painter.setFont(style.small);
    painter.setPen(style.muted);
    drawRowText(painter, l.timeRect, Qt::AlignLeft | Qt::AlignVCenter, l.time, l.timeShaped);
  }
  painter.setFont(style.small);
  painter.setPen(style.muted);
  if (showsText(l.replyRect)) drawOwnDirection(painter, l.replyRect, l.reply, style.rightToLeft, l.replyShaped);
  if (showsText(l.forwardedRect)) {
    QFont italic = style.small;
    italic.setItalic(true);
    painter.setFont(italic);
    drawOwnDirection(painter, l.forwardedRect, l.forwarded, style.rightToLeft, l.forwardedShaped);
    painter.setFont(style.small);
  }
  if (showsText(l.pinRect)) {
    painter.setPen(QColor(0xF0, 0xB2, 0x32));
    drawRowText(painter, l.pinRect, Qt::AlignCenter, QStringLiteral("📌"), l.pinShaped);
  }
  if (l.body) l.body->paint(painter, l.bodyRect.topLeft());
  if (shows(l.poll.rect)) paintPollCard(painter, l.poll, style);
  for (const RowPart& part : l.parts) {
    if (reachesArea(area, partBounds(part), 16)) paintPart(painter, part, style);
  }
  if (showsText(l.editedRect)) {
    painter.setFont(style.small);
    painter.setPen(style.muted);
    drawRowText(painter, l.editedRect, Qt::AlignLeft | Qt::AlignVCenter, l.edited, l.editedShaped);
  }
  for (const RowLayout::Chip& chip : l.chips) {
    if (!showsText(chip.rect)) continue;
    QColor fill = chip.mine ? style.accent : style.card;
    if (chip.mine) fill.setAlpha(50);
    const auto paintFrame = [&](QPainter& p, const QRectF& at) {
      p.setPen(chip.mine ? QPen(style.accent, 1) : Qt::NoPen);
      p.setBrush(fill);
      p.drawRoundedRect(at.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    };
    // Chips of one size and kind look alike in every row: drawn once, then
    // copied, unless the row is faded (its frame's edge over its fill).
    if (painter.opacity() < 1) {
      paintFrame(painter, chip.rect);
    } else {
      const QSizeF size = chip.rect.size();
      const QString what = QStringLiteral("chip|") + QString::number(fill.rgba()) + QLatin1Char('|') +
                           QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height()) +
                           (chip.mine ? QStringLiteral("|mine") : QString());
      drawKeptSprite(painter, chip.rect.center(), std::hypot(size.width(), size.height()) / 2, what,
                     [&](QPainter& p) { paintFrame(p, QRectF(QPointF(-size.width() / 2, -size.height() / 2), size)); });
    }
    painter.setFont(style.body.base);
    painter.setPen(style.body.text);
    drawRowText(painter, chip.rect, Qt::AlignCenter, chip.label, chip.shaped);
  }
  painter.restore();
}

}  // namespace tavrune
