/*
 * Computes where everything in a message row goes and answers which piece lies under a point.
 * layoutRow runs down the record with a single y, each block starting where the last one ended,
 * and places everything as if the window read left to right. Only at the end does it flip the
 * finished rectangles for right to left windows. RowLayout::hitTest then reads those same
 * rectangles, so a piece that is moved or added must be known to the layout, the mirroring and the
 * hit test alike.
 */
#include "features/chat/messages/presentation/views/message_row_layout.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "core/format_helpers/text_helpers.h"
#include "core/json/json_read.h"
#include "core/time/clock.h"
#include "features/chat/messages/domain/entities/chat_message.h"
#include "features/chat/messages/domain/markup/message_tile_rules.h"

#include <QJsonArray>
#include "shared/theme/brand.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QGuiApplication>

namespace tavrune {

namespace {

constexpr qreal kDividerHeight = 22;
// The full gap above a header, spent in two steps: 6 px before any reply or forwarded line and 4
// more before the avatar. A compact header gets 1 + 4 = 5 px, and a row without a header 1 + 1 =
// 2.
constexpr qreal kHeaderTopGap = 10;

// Keeps the distance to the edge but swaps the side: in a 400 px row, a 22 px avatar at x 16 moves
// to x 362 and ends 16 px from the right. Empty rectangles stay as they are, so unused pieces
// remain null.
QRectF mirrored(const QRectF& r, qreal width) {
  if (r.isNull()) return r;
  return QRectF(width - r.right(), r.top(), r.width(), r.height());
}

// Right to left windows read rows from the right: every rectangle flips,
// while each text keeps the direction of its own content.
void mirrorRow(RowLayout& l) {
  // The divider is not in the list because it spans the full width and would land on itself. A new
  // rectangle in RowLayout or RowPart has to be added here, or it stays on the left side.
  const qreal w = l.width;
  for (QRectF* r : {&l.avatar, &l.nameRect, &l.timeRect, &l.replyRect, &l.bodyRect, &l.forwardedRect, &l.pinRect,
                    &l.editedRect, &l.pollRect}) {
    *r = mirrored(*r, w);
  }
  for (RowLayout::Chip& chip : l.chips) chip.rect = mirrored(chip.rect, w);
  mirrorPollCard(l.poll, w);
  for (RowPart& part : l.parts) {
    part.rect = mirrored(part.rect, w);
    part.imageRect = mirrored(part.imageRect, w);
    part.thumbRect = mirrored(part.thumbRect, w);
    for (auto& tap : part.taps) tap.first = mirrored(tap.first, w);
    for (auto& icon : part.icons) icon.first = mirrored(icon.first, w);
    for (RowText& t : part.texts) t.rect = mirrored(t.rect, w);
    // Bodies are held by their top left corner only, so their width has to come off as well: at x
    // 54 and 200 px wide in a 400 px row, the new x is 146.
    for (auto& [at, body] : part.bodies) at = QPointF(w - at.x() - body->width(), at.y());
  }
}

// Isolated left to right, so a right-to-left window never turns "14/3 18:30" around.
QString shownTime(const QString& at) {
  const QString t = chat::msgTime(at, Clock::instance().now(), L10n::lang());
  // An empty time stays empty; with the marks around it, it would no longer test as empty.
  return t.isEmpty() ? t : QChar(0x2066) + t + QChar(0x2069);
}

constexpr qreal kChipHeight = 24;
constexpr qreal kChipGap = 4;

// One chip per reaction entry, wrapping within the text column.
qreal layoutReactionChips(const QJsonObject& m, qreal left, qreal top, qreal width, const RowStyle& style,
                          std::vector<RowLayout::Chip>& chips) {
  // Without reactions the given top comes back unchanged, so the row gets no extra space.
  const QJsonValue list = m.value(QLatin1StringView("reactions"));
  if (!list.isArray() || list.toArray().isEmpty()) return top;
  qreal x = left;
  qreal y = top + 2;
  for (const QJsonValue& v : list.toArray()) {
    if (!v.isObject()) continue;
    const QJsonObject r = v.toObject();
    RowLayout::Chip chip;
    chip.emoji = json::text(r.value(QLatin1StringView("emoji")));
    chip.label = chip.emoji + QLatin1Char(' ') + json::text(r.value(QLatin1StringView("count")));
    chip.mine = json::isTrue(r.value(QLatin1StringView("mine")));
    // Chips repeat from row to row, and their emoji are slow to measure.
    const qreal w = ShapedText::advance(style.body.base, chip.label) + 16;
    if (x > left && x + w > left + width) {
      x = left;
      y += kChipHeight + kChipGap;
    }
    chip.rect = QRectF(x, y, w, kChipHeight);
    x += w + kChipGap;
    chips.push_back(chip);
  }
  // Entries that are not objects are skipped, so the list can end up without chips even though it
  // was not empty. With a top of 100, one line of chips ends at 102 + 24 + 2 = 128.
  return chips.empty() ? top : y + kChipHeight + 2;
}

}  // namespace

// Every font is derived from the body's base font, so a change there reaches all of them. The
// window direction and the compact setting are read once, here; a style made earlier keeps the old
// values and has to be made again.
RowStyle RowStyle::fromTheme(bool dark) {
  RowStyle s;
  s.dark = dark;
  s.body = BodyStyle::fromTheme(dark);
  s.name = s.body.base;
  s.name.setWeight(QFont::DemiBold);
  s.small = s.body.base;
  s.small.setPixelSize(12);
  s.smallBold = s.small;
  s.smallBold.setWeight(QFont::DemiBold);
  s.background = dark ? QColor(0x31, 0x33, 0x38) : QColor(Qt::white);
  s.hover = dark ? QColor(0x2E, 0x30, 0x35) : QColor(0xF2, 0xF3, 0xF5);
  s.highlight = kBrand();
  s.highlight.setAlphaF(0.2f);
  s.muted = s.body.dim;
  s.divider = QColor(0xF2, 0x3F, 0x43);
  s.card = dark ? QColor(0x2B, 0x2D, 0x31) : QColor(0xF2, 0xF3, 0xF5);
  s.accent = kBrand();
  s.rightToLeft = QGuiApplication::layoutDirection() == Qt::RightToLeft;
  s.compact = AppSettings::compact;
  return s;
}

// The order of the blocks is the order on screen, since each one moves y for the next. Pieces the
// record lacks keep null rectangles and empty strings, which the hit test and the accessible tree
// take as not there.
RowLayout layoutRow(const RowInput& row, int width, const RowStyle& style) {
  RowLayout l;
  l.width = width;
  l.highlighted = row.highlighted;
  l.pending = chat::isPending(row.record);
  qreal y = 0;
  if (row.unreadDivider) {
    l.divider = QRectF(0, 0, width, kDividerHeight);
    l.dividerLabel = L10n::t(QStringLiteral("new_divider"));
    y = kDividerHeight;
  }
  const QJsonObject& m = row.record;
  // Returns before the mirroring at the end, which is no loss: the line has the same padding on
  // both sides. With a 15 px line the row is 6 + 15 + 6 = 27 px high, or 49 with the divider.
  if (chat::isSystem(m)) {
    // A notice is one centred line, also when its text is empty.
    l.system = true;
    l.systemText = chat::textOf(m, QLatin1StringView("text"));
    const qreal h = QFontMetricsF(style.small).height();
    l.bodyRect = QRectF(style.padding, y + 6, width - 2 * style.padding, h);
    l.height = l.bodyRect.bottom() + 6;
    return l;
  }
  // With the default sizes the text starts at 16 + 22 + 16 = 54, which leaves 330 px in a 400 px
  // row. The floor of 40 keeps the column usable in very narrow windows, where it may run past the
  // row's edge.
  const qreal left = style.padding + style.avatar + style.gutter;
  const qreal textWidth = std::max<qreal>(40, width - left - style.padding);
  const QFontMetricsF smallFm(style.small);
  // Compact rows keep 1 px above and below, as continuations do.
  y += row.showHeader && !style.compact ? kHeaderTopGap - 4 : 1;
  if (m.contains(QLatin1StringView("replyUser"))) {
    // The excerpt's line breaks and runs of blanks are folded into single blanks, as the reply has
    // just one line.
    const QString line = QStringLiteral("↱ ") + chat::textOf(m, QLatin1StringView("replyUser")) + QStringLiteral(": ") +
                         chat::textOf(m, QLatin1StringView("replyText")).simplified();
    l.reply = smallFm.elidedText(line, Qt::ElideRight, textWidth);
    // Only as wide as the elided text, so a click to the right of a short reply does not count as
    // one on it.
    l.replyRect = QRectF(left, y, std::min(smallFm.horizontalAdvance(l.reply) + 2, textWidth), smallFm.height());
    // A missing, unreadable or zero id all mean there is no message to jump to.
    l.replyTappable = chat::jsonNumberId(m.value(QLatin1StringView("replyToId"))).value_or(0) != 0;
    y += smallFm.height() + 2;
  }
  if (m.contains(QLatin1StringView("forwardedFrom"))) {
    const QString line = QStringLiteral("➥ ") + L10n::t(QStringLiteral("forwarded_from")) + QLatin1Char(' ') +
                         chat::textOf(m, QLatin1StringView("forwardedFrom"));
    l.forwarded = smallFm.elidedText(line, Qt::ElideRight, textWidth);
    l.forwardedRect = QRectF(left, y, textWidth, smallFm.height());
    y += smallFm.height() + 2;
  }
  if (row.showHeader) {
    y += 4;
    l.avatar = QRectF(style.padding, y, style.avatar, style.avatar);
    const QString author = chat::textOf(m, QLatin1StringView("username"));
    l.name = row.displayName.isEmpty() ? author : row.displayName;
    // Taken before the suffix for the viewer's own rows is added, so that the initial comes from
    // the bare name.
    l.initial = avatarInitial(l.name);
    // Compares the user name and not the display name. The check for an empty viewer keeps a
    // record without a user name from being marked as the viewer's.
    if (!row.viewer.isEmpty() && author == row.viewer) l.name += L10n::t(QStringLiteral("you_suffix"));
    l.nameColor = row.nameColor.isValid() ? row.nameColor : style.body.text;
    // Falls back in steps: the avatar's own colour, then the name's, which may itself be the body
    // text colour.
    l.avatarColor = row.avatarColor.isValid() ? row.avatarColor : l.nameColor;
    l.avatarImage = row.avatar.image;
    l.nameLook = row.nameLook;
    const QFontMetricsF nameFm(style.name);
    // The badge and the plate's padding are part of the name's room.
    const qreal nameW = std::min<qreal>(cosmeticNameWidth(style.name, l.name, l.nameLook) + 1, textWidth * 0.7);
    // The cap of 0.7 gives a name at most 231 px of a 330 px column, leaving room for the time and
    // the pin.
    l.nameRect = QRectF(left, y, nameW, nameFm.height());
    if (l.nameLook != CosmeticNameLook{}) l.nameFit = fitCosmeticName(l.nameRect.toAlignedRect().size(), l.name, l.nameLook, style.name);
    l.time = shownTime(chat::textOf(m, QLatin1StringView("at")));
    // Rows of the same minute share their time, and its isolates send the
    // toolkit through its fallback faces at each measure.
    l.timeRect = QRectF(left + nameW + 8, y + (nameFm.height() - smallFm.height()) / 2,
                        ShapedText::advance(style.small, l.time) + 2, smallFm.height());
    if (chat::flagOf(m, QLatin1StringView("pinned"))) {
      l.pinRect = QRectF(l.timeRect.right() + 6, l.timeRect.top(), smallFm.height(), smallFm.height());
    }
    y += nameFm.height() + 2;
  } else {
    y += 1;
  }
  QString text = chat::textOf(m, QLatin1StringView("text"));
  // The card replaces the body: clearing the text keeps the raw marker from being laid out below,
  // so `body` stays null on poll rows. The poll's data may not be there yet; the card is laid out
  // from the id and caption then.
  if (const std::optional<chat::PollMarker> poll = chat::pollMarker(text)) {
    l.pollId = poll->pollId;
    l.pollCaption = poll->caption;
    l.poll = layoutPollCard(poll->pollId, poll->caption, row.poll, row.viewer, left, y, textWidth, style);
    l.pollRect = l.poll.rect;
    y = l.pollRect.bottom() + 4;
    text.clear();
  }
  if (!text.isEmpty()) {
    const markup::BodyPlan plan = markup::planMessageBody(text, row.viewer, [](const QString& name) {
      return AppSettings::customEmoji.value(name);
    });
    // Body 0 is the message's own; with no entry for it the set is empty and every spoiler stays
    // covered.
    l.body = std::make_shared<BodyLayout>(plan, row.revealedSpoilers.value(0), textWidth, style.body, row.emoji);
    l.bodyRect = QRectF(left, y, textWidth, l.body->height());
    y = l.bodyRect.bottom() + 4;
  }
  y = layoutRowParts(row, left, y, textWidth, style, l.parts);
  if (chat::flagOf(m, QLatin1StringView("edited"))) {
    l.edited = L10n::t(QStringLiteral("edited_mark"));
    l.editedRect = QRectF(left, y, smallFm.horizontalAdvance(l.edited) + 2, smallFm.height());
    y = l.editedRect.bottom() + 2;
  }
  y = layoutReactionChips(m, left, y, textWidth, style, l.chips);
  // The avatar can reach lower than a short text. With an 18 px name and nothing else, y ends at
  // 30 but the avatar at 32, so the row is 32 + 4 = 36 px high.
  l.height = std::max(y, l.avatar.isNull() ? y : l.avatar.bottom()) + (style.compact ? 1 : 4);
  // Has to come last, since the steps above place pieces from the left and from one another, such
  // as the time after the name.
  if (style.rightToLeft) mirrorRow(l);
  return l;
}

// The first match wins, so the finer targets come before the larger areas they may lie in. Plain
// text in the body is no target and falls through to the later tests.
RowLayout::Hit RowLayout::hitTest(const QPointF& local) const {
  if (body && bodyRect.contains(local)) {
    const BodyLayout::Hit h = body->hitTest(local - bodyRect.topLeft());
    if (h.kind == BodyLayout::Hit::Kind::Link) return Hit{Hit::Kind::Link, h.url, -1, -1};
    if (h.kind == BodyLayout::Hit::Kind::Spoiler) return Hit{Hit::Kind::Spoiler, {}, h.spoiler, 0};
  }
  // Spoilers in the embeds' bodies, numbered after the message's own.
  int bodyIndex = 0;
  for (const RowPart& part : parts) {
    for (const auto& [at, partBody] : part.bodies) {
      // Counted before the position test, so bodies that are missed still take their number. Two
      // bodies in the first part and one in the second are 1, 2 and 3, the keys revealedSpoilers
      // uses.
      ++bodyIndex;
      if (!QRectF(at, QSizeF(partBody->width(), partBody->height())).contains(local)) continue;
      const BodyLayout::Hit h = partBody->hitTest(local - at);
      if (h.kind == BodyLayout::Hit::Kind::Spoiler) return Hit{Hit::Kind::Spoiler, {}, h.spoiler, bodyIndex};
    }
  }
  if (replyTappable && replyRect.contains(local)) return Hit{Hit::Kind::Reply, {}, -1, -1};
  // A point inside the card is settled here: between the bars, or on one without an option id, the
  // answer is no hit at all.
  if (!poll.isNull() && poll.rect.contains(local)) {
    if (poll.end == PollCardLayout::End::Close && poll.endRect.contains(local)) return Hit{Hit::Kind::PollClose};
    for (const PollCardLayout::Bar& bar : poll.bars) {
      if (!bar.rect.contains(local) || !bar.optionId) continue;
      // The label opens the voters only where the bar allows it; anywhere else on the bar, the
      // same click is a vote.
      const Hit::Kind kind = bar.votersTappable && bar.labelRect.contains(local) ? Hit::Kind::PollVoters : Hit::Kind::PollVote;
      return Hit{kind, bar.fullText, -1, -1, *bar.optionId};
    }
    return {};
  }
  for (int i = 0; i < static_cast<int>(chips.size()); ++i) {
    // The emoji travels in the url field and the chip's index in the part field, so a receiver
    // must look at the kind before using either.
    if (chips[i].rect.contains(local)) return Hit{Hit::Kind::Reaction, chips[i].emoji, -1, i};
  }
  if ((!avatar.isNull() && avatar.contains(local)) || (!nameRect.isNull() && nameRect.contains(local))) {
    return Hit{Hit::Kind::Author, {}, -1, -1};
  }
  for (int i = 0; i < static_cast<int>(parts.size()); ++i) {
    // A disabled part is passed over and does not block the search, so an enabled one later in the
    // list can still answer for the same point.
    if (parts[i].enabled && parts[i].rect.contains(local)) return Hit{Hit::Kind::Part, parts[i].url, -1, i};
  }
  return {};
}

}  // namespace tavrune
