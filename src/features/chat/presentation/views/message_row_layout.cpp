/*
 * Works out where each piece of a message row goes and what lies under a point. A vertical cursor
 * runs from the unread divider through header, reply line and body to the parts; a block that is
 * present is placed at the cursor and pushes it down. Placement is done left to right, and a right
 * to left window flips the finished rectangles in one last pass. Hit tests read those final
 * rectangles, so they need no direction of their own.
 */
#include "features/chat/presentation/views/message_row_layout.h"

#include "core/format_helpers/text_helpers.h"
#include "core/json/json_read.h"
#include "features/chat/domain/entities/chat_message.h"
#include "core/app_kernel/app_settings.h"
#include "shared/theme/brand.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QGuiApplication>

namespace tavrune {

namespace {

constexpr qreal kDividerHeight = 22;
constexpr qreal kHeaderTopGap = 10;

// In a row 600 wide, a rectangle from 60 to 200 moves to 400 to 540. A null one stands for an
// absent piece and is left as it is.
QRectF mirrored(const QRectF& r, qreal width) {
  if (r.isNull()) return r;
  return QRectF(width - r.right(), r.top(), r.width(), r.height());
}

// Right to left windows read rows from the right: every rectangle flips,
// while each text keeps the direction of its own content.
void mirrorRow(RowLayout& l) {
  const qreal w = l.width;
  // The divider isn't in this list because it spans the full width and would flip onto itself.
  for (QRectF* r : {&l.avatar, &l.nameRect, &l.timeRect, &l.replyRect, &l.bodyRect}) *r = mirrored(*r, w);
  for (RowPart& part : l.parts) {
    part.rect = mirrored(part.rect, w);
    part.imageRect = mirrored(part.imageRect, w);
    for (RowText& t : part.texts) t.rect = mirrored(t.rect, w);
    // A body is placed by its top left corner, so its width is taken off too: at x 60 and 300 wide
    // in a row of 600, it moves to 240.
    for (auto& [at, body] : part.bodies) at = QPointF(w - at.x() - body->width(), at.y());
  }
}

// A time that can't be parsed gives an empty string, so the header shows none.
QString shownTime(const QString& at) {
  const QDateTime t = QDateTime::fromString(at, Qt::ISODateWithMs);
  return t.isValid() ? t.toLocalTime().toString(QStringLiteral("HH:mm")) : QString();
}

}  // namespace

// The fonts derive from the body's base font, so a change there carries over to names and small
// text. The layout direction is read once here; a style made before the direction changes keeps
// the old one.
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
  s.highlight = QColor(0xFA, 0xA6, 0x1A, 60);
  s.muted = s.body.dim;
  s.divider = QColor(0xF2, 0x3F, 0x43);
  s.card = dark ? QColor(0x2B, 0x2D, 0x31) : QColor(0xF2, 0xF3, 0xF5);
  s.accent = kBrand();
  s.rightToLeft = QGuiApplication::layoutDirection() == Qt::RightToLeft;
  return s;
}

RowLayout layoutRow(const RowInput& row, int width, const RowStyle& style) {
  RowLayout l;
  l.width = width;
  l.highlighted = row.highlighted;
  l.pending = chat::isPending(row.record);
  qreal y = 0;
  if (row.unreadDivider) {
    l.divider = QRectF(0, 0, width, kDividerHeight);
    y = kDividerHeight;
  }
  const QJsonObject& m = row.record;
  if (chat::isSystem(m)) {
    // A notice is one centred line, also when its text is empty.
    l.system = true;
    l.systemText = chat::textOf(m, QLatin1StringView("text"));
    const qreal h = QFontMetricsF(style.small).height();
    l.bodyRect = QRectF(style.padding, y + 6, width - 2 * style.padding, h);
    l.height = l.bodyRect.bottom() + 6;
    // Returns before the mirroring below: the notice has equal margins on both sides, so flipping
    // it would change nothing.
    return l;
  }
  const qreal left = style.padding + style.avatar + style.gutter;
  // The floor of 40 keeps the width positive in a very narrow row: 100 wide with left at 68 and a
  // padding of 16 leaves 16, and 40 is used.
  const qreal textWidth = std::max<qreal>(40, width - left - style.padding);
  if (row.showHeader) {
    y += kHeaderTopGap;
    l.avatar = QRectF(style.padding, y, style.avatar, style.avatar);
    l.name = row.displayName.isEmpty() ? chat::textOf(m, QLatin1StringView("username")) : row.displayName;
    l.initial = avatarInitial(l.name);
    l.nameColor = row.nameColor.isValid() ? row.nameColor : style.body.text;
    const QFontMetricsF nameFm(style.name);
    // A long name is held to 70% of the text width to leave room for the time: with 500 available,
    // a name of 400 gets 350.
    const qreal nameW = std::min(nameFm.horizontalAdvance(l.name), textWidth * 0.7);
    l.nameRect = QRectF(left, y, nameW, nameFm.height());
    l.time = shownTime(chat::textOf(m, QLatin1StringView("at")));
    const QFontMetricsF smallFm(style.small);
    l.timeRect = QRectF(left + nameW + 8, y + (nameFm.height() - smallFm.height()) / 2,
                        smallFm.horizontalAdvance(l.time) + 2, smallFm.height());
    y += nameFm.height() + 2;
  } else {
    y += 2;
  }
  if (m.contains(QLatin1StringView("replyUser"))) {
    const QFontMetricsF fm(style.small);
    // Line breaks and runs of spaces in the quoted text collapse into single spaces, so the quote
    // stays on one line before it is elided.
    const QString line = QStringLiteral("↳ @") + chat::textOf(m, QLatin1StringView("replyUser")) + QStringLiteral("  ") +
                         chat::textOf(m, QLatin1StringView("replyText")).simplified();
    l.reply = fm.elidedText(line, Qt::ElideRight, textWidth);
    l.replyRect = QRectF(left, y, std::min(fm.horizontalAdvance(l.reply) + 2, textWidth), fm.height());
    y += fm.height() + 2;
  }
  const QString text = chat::textOf(m, QLatin1StringView("text"));
  // Without text the body pointer stays null, which is why hitTest() checks it before use.
  if (!text.isEmpty()) {
    const markup::BodyPlan plan = markup::planMessageBody(text, row.viewer, [](const QString& name) {
      return AppSettings::customEmoji.value(name);
    });
    l.body = std::make_shared<BodyLayout>(plan, row.revealedSpoilers, textWidth, style.body, row.emoji);
    l.bodyRect = QRectF(left, y, textWidth, l.body->height());
    y = l.bodyRect.bottom() + 4;
  }
  y = layoutRowParts(row, left, y, textWidth, style, l.parts);
  // The avatar can reach lower than a short message: if it ends at 50 and the text at 46, the row
  // is 54 high. Rows without a header have a null avatar and count the cursor alone.
  l.height = std::max(y, l.avatar.isNull() ? y : l.avatar.bottom()) + 4;
  // Must come after the parts are placed, since their rectangles flip here as well.
  if (style.rightToLeft) mirrorRow(l);
  return l;
}

// The point is relative to the row's top left. A point on plain body text falls through to the
// later checks, a disabled part is passed over, and the first enabled part containing the point
// wins.
RowLayout::Hit RowLayout::hitTest(const QPointF& local) const {
  if (body && bodyRect.contains(local)) {
    const BodyLayout::Hit h = body->hitTest(local - bodyRect.topLeft());
    if (h.kind == BodyLayout::Hit::Kind::Link) return Hit{Hit::Kind::Link, h.url, -1, -1};
    if (h.kind == BodyLayout::Hit::Kind::Spoiler) return Hit{Hit::Kind::Spoiler, {}, h.spoiler, -1};
  }
  if (!replyRect.isNull() && replyRect.contains(local)) return Hit{Hit::Kind::Reply, {}, -1, -1};
  for (int i = 0; i < static_cast<int>(parts.size()); ++i) {
    if (parts[i].enabled && parts[i].rect.contains(local)) return Hit{Hit::Kind::Part, parts[i].url, -1, i};
  }
  return {};
}

}  // namespace tavrune
