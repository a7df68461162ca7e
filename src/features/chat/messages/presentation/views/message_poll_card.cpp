// The poll card that a message with a poll marker shows in place of its
// text, laid out and painted like the rest of the row, so the list keeps no
// widget per poll.
#include "core/app_kernel/l10n.h"
#include "features/chat/messages/presentation/controllers/poll_tally.h"
#include "features/chat/messages/presentation/views/message_row_layout.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tavrune {

namespace {

constexpr qreal kPollPad = 12;
constexpr qreal kPollBarHeight = 30;
constexpr qreal kPollBarGap = 6;
constexpr qreal kPollMaxWidth = 460;

QRectF mirroredPollRect(const QRectF& r, qreal width) {
  if (r.isNull()) return r;
  return QRectF(width - r.right(), r.top(), r.width(), r.height());
}

}  // namespace

PollCardLayout layoutPollCard(qint64, const QString& caption, const std::optional<QJsonObject>& poll,
                              const QString& viewer, qreal left, qreal top, qreal width, const RowStyle& style) {
  PollCardLayout card;
  const PollView view = pollViewOf(poll.value_or(QJsonObject{}));
  const qreal w = std::min(width, kPollMaxWidth);
  const qreal inner = w - 2 * kPollPad;
  const QFontMetricsF nameFm(style.name);
  const QFontMetricsF smallFm(style.small);
  const QFontMetricsF smallBoldFm(style.smallBold);
  qreal y = top + kPollPad;
  card.iconRect = QRectF(left + kPollPad, y, 18, nameFm.height());
  if (view.closed) {
    card.end = PollCardLayout::End::Closed;
    card.endText = L10n::t(QStringLiteral("closed_l"));
  } else if (poll && !view.by.isEmpty() && view.by == viewer) {
    card.end = PollCardLayout::End::Close;
    card.endText = L10n::t(QStringLiteral("close_w"));
  }
  qreal endW = 0;
  if (card.end != PollCardLayout::End::None) {
    endW = smallBoldFm.horizontalAdvance(card.endText) + 8;
    card.endRect = QRectF(left + w - kPollPad - endW, y, endW, nameFm.height());
  }
  const qreal captionX = card.iconRect.right() + 6;
  card.caption = nameFm.elidedText(caption, Qt::ElideRight, std::max<qreal>(20, left + w - kPollPad - endW - 6 - captionX));
  card.captionRect = QRectF(captionX, y, left + w - kPollPad - endW - 6 - captionX, nameFm.height());
  y += nameFm.height() + 8;
  for (const PollOptionView& option : view.options) {
    PollCardLayout::Bar bar;
    bar.rect = QRectF(left + kPollPad, y, inner, kPollBarHeight);
    bar.share = option.share;
    bar.mine = option.mine;
    bar.optionId = option.id;
    bar.votersTappable = !view.anonymous && option.id.has_value();
    bar.label = (bar.votersTappable ? QStringLiteral("👥 ") : QString()) + pollOptionLabel(option);
    const qreal labelW = smallBoldFm.horizontalAdvance(bar.label) + 4;
    bar.labelRect = QRectF(bar.rect.right() - 10 - labelW, y, labelW, kPollBarHeight);
    const qreal textX = bar.rect.left() + (bar.mine ? 28 : 10);
    const qreal textW = std::max<qreal>(10, bar.labelRect.left() - 8 - textX);
    bar.fullText = option.text;
    bar.text = QFontMetricsF(style.body.base).elidedText(option.text, Qt::ElideRight, textW);
    bar.textRect = QRectF(textX, y, textW, kPollBarHeight);
    card.bars.push_back(bar);
    y += kPollBarHeight + kPollBarGap;
  }
  card.footer = QString::number(view.total) + QLatin1Char(' ') + L10n::t(QStringLiteral("votes_count"));
  if (view.anonymous) card.footer += QStringLiteral(" · ") + L10n::t(QStringLiteral("anon_poll"));
  card.footerRect = QRectF(left + kPollPad, y, inner, smallFm.height());
  y = card.footerRect.bottom() + kPollPad;
  card.rect = QRectF(left, top, w, y - top);
  return card;
}

void mirrorPollCard(PollCardLayout& card, qreal width) {
  for (QRectF* r : {&card.rect, &card.iconRect, &card.captionRect, &card.endRect, &card.footerRect}) {
    *r = mirroredPollRect(*r, width);
  }
  for (PollCardLayout::Bar& bar : card.bars) {
    bar.rect = mirroredPollRect(bar.rect, width);
    bar.textRect = mirroredPollRect(bar.textRect, width);
    bar.labelRect = mirroredPollRect(bar.labelRect, width);
  }
}

namespace {

void drawPollCard(QPainter& p, const PollCardLayout& card, const RowStyle& style) {
  p.save();
  const bool rtl = style.rightToLeft;
  const Qt::LayoutDirection direction = rtl ? Qt::RightToLeft : Qt::LeftToRight;
  // Texts are shaped once and then drawn, at every paint of a scroll; their
  // alignment is visual, so the start edge is the right one in a right-to-left view.
  const Qt::Alignment start = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
  const Qt::Alignment end = (rtl ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
  p.setPen(QPen(style.accent, 1));
  p.setBrush(style.card);
  p.drawRoundedRect(card.rect.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
  p.setFont(style.name);
  p.setPen(style.accent);
  card.shownIcon.draw(p, card.iconRect, Qt::AlignCenter, QStringLiteral("📊"), direction);
  p.setPen(style.body.text);
  // Isolated, so a caption in another script keeps its own direction.
  card.shownCaption.draw(p, card.captionRect, start, QChar(0x2068) + card.caption + QChar(0x2069), direction);
  if (card.end != PollCardLayout::End::None) {
    p.setFont(style.smallBold);
    p.setPen(card.end == PollCardLayout::End::Closed ? QColor(0xED, 0x42, 0x45) : QColor(0xFF, 0x98, 0x00));
    card.shownEnd.draw(p, card.endRect, Qt::AlignCenter, card.endText, direction);
  }
  const QColor grey = style.dark ? QColor(0x4E, 0x50, 0x58) : QColor(0xD4, 0xD7, 0xDC);
  for (const PollCardLayout::Bar& bar : card.bars) {
    p.setPen(Qt::NoPen);
    p.setBrush(style.dark ? QColor(0x1E, 0x1F, 0x22) : QColor(0xE3, 0xE5, 0xE8));
    p.drawRoundedRect(bar.rect, 6, 6);
    if (bar.share > 0) {
      QRectF fill = bar.rect;
      fill.setWidth(bar.rect.width() * bar.share);
      if (rtl) fill.moveRight(bar.rect.right());
      QColor colour = bar.mine ? style.accent : grey;
      if (bar.mine) colour.setAlpha(170);
      p.setBrush(colour);
      p.drawRoundedRect(fill, 6, 6);
    }
    if (bar.mine) {
      p.setPen(Qt::white);
      p.setFont(style.smallBold);
      const QRectF check = rtl ? QRectF(bar.rect.right() - 26, bar.rect.top(), 20, bar.rect.height())
                               : QRectF(bar.rect.left() + 6, bar.rect.top(), 20, bar.rect.height());
      bar.shownCheck.draw(p, check, Qt::AlignCenter, QStringLiteral("✓"), direction);
    }
    p.setFont(style.body.base);
    p.setPen(style.body.text);
    bar.shownText.draw(p, bar.textRect, start, QChar(0x2068) + bar.text + QChar(0x2069), direction);
    QFont label = style.smallBold;
    label.setUnderline(bar.votersTappable);
    p.setFont(label);
    p.setPen(style.body.text);
    bar.shownLabel.draw(p, bar.labelRect, end, QChar(0x2066) + bar.label + QChar(0x2069), direction);
  }
  p.setFont(style.small);
  p.setPen(style.muted);
  card.shownFooter.draw(p, card.footerRect, start, card.footer, direction);
  p.restore();
}

}  // namespace

void paintPollCard(QPainter& p, const PollCardLayout& card, const RowStyle& style) {
  if (card.isNull()) return;
  const QTransform& world = p.worldTransform();
  // A faded (pending) card is drawn piece by piece: its pieces overlap, and a
  // faded copy of the whole would not show them as the fade does.
  if (!p.device() || world.type() > QTransform::TxTranslate || p.opacity() < 1) {
    drawPollCard(p, card, style);
    return;
  }
  const qreal dpr = p.device()->devicePixelRatioF();
  const QPointF origin = card.rect.topLeft();
  const QPointF devicePixels = world.map(origin) * dpr;
  const QPointF start(std::floor(devicePixels.x()), std::floor(devicePixels.y()));
  const QPointF offset = (devicePixels - start) / dpr;
  PollCardLayout::Picture& picture = card.picture;
  if (picture.image.isNull() || picture.image.devicePixelRatio() != dpr || picture.offset != offset) {
    const QSize size = (card.rect.size() * dpr).toSize() + QSize(2, 2);
    picture.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    picture.image.setDevicePixelRatio(dpr);
    picture.image.fill(Qt::transparent);
    picture.offset = offset;
    QPainter into(&picture.image);
    into.setRenderHints(p.renderHints());
    into.setLayoutDirection(p.layoutDirection());
    into.translate(offset - origin);
    drawPollCard(into, card, style);
  }
  p.save();
  p.resetTransform();
  p.drawImage(start / dpr, picture.image);
  p.restore();
}

}  // namespace tavrune
