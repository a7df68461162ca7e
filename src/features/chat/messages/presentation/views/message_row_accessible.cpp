/*
 * Turns a laid-out message row into a tree of PaintedNode for assistive technology, working from
 * the RowLayout alone. messageRowNode makes the row's node and appends its pieces in the order
 * they are read, handing the poll and the parts to their own builders. Those rest on two helpers:
 * one makes a plain node, the other adds a press to it. Node rectangles are shifted by the row's
 * origin, while the point a press reports stays in row coordinates. A press does not pass through
 * RowLayout::hitTest: its hit is built with the node, so both must fill a hit's fields alike.
 */
#include "features/chat/messages/presentation/views/message_row_accessible.h"

#include "core/app_kernel/l10n.h"

namespace tavrune {

namespace {

// For hits that need no more than their kind; the address stays empty, the indexes -1 and the
// option 0.
RowLayout::Hit hitOfKind(RowLayout::Hit::Kind kind) {
  RowLayout::Hit hit;
  hit.kind = kind;
  return hit;
}

// The order matters: a poll row has no body layout, so its caption must be taken before the body
// is looked at. A row with none of the three reads as an empty string.
QString rowBodyText(const RowLayout& layout) {
  if (layout.system) return layout.systemText;
  if (layout.pollId != 0) return layout.pollCaption;
  return layout.body ? layout.body->plainText() : QString();
}

// The rectangle grows outward to whole pixels before it is moved, so no painted edge is left
// outside. A rect at (16.4, 3.2) sized 10 by 10 becomes (16, 3) sized 11 by 11, and with the
// origin (100, 200) lands at (116, 203).
PaintedNode rowPiece(const QString& key, QAccessible::Role role, const QString& name, const QRectF& rect,
                     const QPoint& origin) {
  PaintedNode node;
  node.key = key;
  node.role = role;
  node.name = name;
  node.rect = rect.toAlignedRect().translated(origin);
  return node;
}

// A piece a tap acts on: focusable for the reader, pressed at its middle.
PaintedNode pressablePiece(const QString& key, QAccessible::Role role, const QString& name, const QRectF& rect,
                           const QPoint& origin, const RowTap& tap, const RowLayout::Hit& hit) {
  PaintedNode node = rowPiece(key, role, name, rect, origin);
  node.state.focusable = true;
  // Taken from the unshifted rectangle, because RowTap expects a point within the row.
  const QPointF middle = rect.center();
  // Tap, hit and point are captured by copy, so the press does not depend on the layout or the
  // caller's arguments still being there. With an empty tap the press does nothing.
  node.press = [tap, hit, middle] {
    if (tap) tap(hit, middle);
  };
  return node;
}

// Empty texts are left out, so they add no stray blanks between the others.
QString rowTextsJoined(const RowPart& part) {
  QStringList lines;
  for (const RowText& text : part.texts) {
    if (!text.text.isEmpty()) lines << text.text;
  }
  return lines.join(QLatin1Char(' '));
}

// The text a card shows inside `area` (a title, an author line).
QString rowTextsWithin(const RowPart& part, const QRectF& area) {
  // A text counts as soon as it overlaps the area, and then in full; one that merely touches the
  // edge does not.
  QStringList lines;
  for (const RowText& text : part.texts) {
    if (!text.text.isEmpty() && area.intersects(text.rect)) lines << text.text;
  }
  return lines.join(QLatin1Char(' '));
}

// Play and rate carry the very same hit. Only the point, the middle of one button or of the other,
// tells the receiver which was pressed, so the rectangles here must be the ones the receiver
// compares with.
PaintedNode audioPiece(const RowPart& part, int index, const QString& key, const QPoint& origin, const RowTap& tap) {
  const RowLayout::Hit hit{RowLayout::Hit::Kind::Part, part.url, -1, index, 0};
  PaintedNode node = rowPiece(key, QAccessible::Grouping, QString(), part.rect, origin);
  const AudioPartRects r = audioPartRects(part.rect);
  node.children.push_back(pressablePiece(QStringLiteral("play"), QAccessible::Button,
                                         t(part.audio.playing ? QStringLiteral("pause") : QStringLiteral("play")),
                                         r.play, origin, tap, hit));
  node.children.push_back(rowPiece(QStringLiteral("time"), QAccessible::StaticText, part.audio.timeText(), r.time, origin));
  node.children.push_back(pressablePiece(QStringLiteral("rate"), QAccessible::Button,
                                         QString::number(part.audio.rate) + QLatin1Char('x'), r.rate, origin, tap, hit));
  return node;
}

// A link card is named by a fixed label with its texts as the description; a rich card is named by
// its texts directly. Each tap area with an address becomes a child whose hit names the card's own
// url and index, so the area itself can be told only from the point.
PaintedNode cardPiece(const RowPart& part, int index, const QString& key, const QPoint& origin, const RowTap& tap) {
  const bool link = part.kind == RowPart::Kind::LinkCard;
  const QString title = rowTextsJoined(part);
  PaintedNode node = rowPiece(key, QAccessible::Grouping, link ? t(QStringLiteral("link_preview")) : title, part.rect,
                              origin);
  if (link) node.description = title;
  int tapNumber = 0;
  for (const auto& [area, url] : part.taps) {
    // Inert areas are skipped before the number is taken, so the keys stay consecutive: areas with
    // addresses a, none and b give tap0 and tap1.
    if (url.isEmpty()) continue;
    // The picture's area is recognised by having the same rectangle as imageRect. Mirroring moves
    // both by the same sum, so the match holds in right to left windows too.
    const bool picture = !part.imageRect.isNull() && area == part.imageRect;
    const QString name = picture ? t(QStringLiteral("open_image")) : rowTextsWithin(part, area);
    node.children.push_back(pressablePiece(QStringLiteral("tap") + QString::number(tapNumber++),
                                           picture ? QAccessible::Button : QAccessible::Link,
                                           name.isEmpty() ? url : name, area, origin, tap,
                                           RowLayout::Hit{RowLayout::Hit::Kind::Part, part.url, -1, index, 0}));
  }
  return node;
}

// `index` must be the part's place in the list it was laid out in, since it goes into both the key
// and the hit.
PaintedNode partPiece(const RowPart& part, int index, const QPoint& origin, const RowTap& tap) {
  const QString key = QStringLiteral("part") + QString::number(index);
  const RowLayout::Hit hit{RowLayout::Hit::Kind::Part, part.url, -1, index, 0};
  switch (part.kind) {
    case RowPart::Kind::Audio: return audioPiece(part, index, key, origin, tap);
    case RowPart::Kind::LinkCard:
    case RowPart::Kind::RichCard: return cardPiece(part, index, key, origin, tap);
    case RowPart::Kind::Picture:
      return pressablePiece(key, QAccessible::Button,
                            t(part.sensitive ? QStringLiteral("sensitive_hidden") : QStringLiteral("open_image")),
                            part.rect, origin, tap, hit);
    case RowPart::Kind::File: {
      PaintedNode node = pressablePiece(key, QAccessible::Button, t(QStringLiteral("open_link")), part.rect, origin, tap, hit);
      node.description = rowTextsJoined(part);
      return node;
    }
    case RowPart::Kind::Button:
    case RowPart::Kind::Select: {
      const bool select = part.kind == RowPart::Kind::Select;
      PaintedNode node = pressablePiece(key, select ? QAccessible::ComboBox : QAccessible::Button, rowTextsJoined(part),
                                        part.rect, origin, tap, hit);
      // A disabled or busy control stays in the tree and can still be focused and read, but its
      // press is removed so that it cannot start an interaction.
      if (!part.enabled || part.busy) {
        node.state.disabled = true;
        node.press = nullptr;
      }
      return node;
    }
    case RowPart::Kind::Sticker: return rowPiece(key, QAccessible::Graphic, t(QStringLiteral("sticker")), part.rect, origin);
    case RowPart::Kind::Frame: break;
  }
  // A frame is only a box around other parts and gives an empty node; callers that walk a whole
  // list should skip it, as messageRowNode does.
  return {};
}

// Children follow the card from top to bottom: the options, then the close button or closed mark,
// then the footer.
PaintedNode pollPiece(const RowLayout& layout, const QPoint& origin, const RowTap& tap) {
  const PollCardLayout& card = layout.poll;
  PaintedNode node = rowPiece(QStringLiteral("poll"), QAccessible::Grouping, layout.pollCaption, card.rect, origin);
  for (const PollCardLayout::Bar& bar : card.bars) {
    // The full option text is read, since the one drawn may be elided.
    const QString name = bar.fullText + QLatin1Char(' ') + bar.label;
    // Without an id there is nothing to vote for, so the bar is plain text, keyed by its position
    // among the children instead of by the id.
    if (!bar.optionId) {
      node.children.push_back(rowPiece(QStringLiteral("option") + QString::number(node.children.size()),
                                       QAccessible::StaticText, name, bar.rect, origin));
      continue;
    }
    // The hit is a vote wherever the bar's middle falls; the voters list, which hitTest can answer
    // over the label, is not offered here.
    PaintedNode option = pressablePiece(QStringLiteral("option") + QString::number(*bar.optionId), QAccessible::Button,
                                        name, bar.rect, origin, tap,
                                        RowLayout::Hit{RowLayout::Hit::Kind::PollVote, bar.fullText, -1, -1, *bar.optionId});
    option.state.checkable = true;
    option.state.checked = bar.mine;
    node.children.push_back(std::move(option));
  }
  if (card.end == PollCardLayout::End::Close) {
    node.children.push_back(pressablePiece(QStringLiteral("close"), QAccessible::Button, card.endText, card.endRect,
                                           origin, tap, hitOfKind(RowLayout::Hit::Kind::PollClose)));
  } else if (card.end == PollCardLayout::End::Closed) {
    node.children.push_back(rowPiece(QStringLiteral("closed"), QAccessible::StaticText, card.endText, card.endRect, origin));
  }
  if (!card.footer.isEmpty()) {
    node.children.push_back(rowPiece(QStringLiteral("footer"), QAccessible::StaticText, card.footer, card.footerRect, origin));
  }
  return node;
}

}  // namespace

// Gives other lists the same nodes as the chat; a frame part yields an empty node here as well.
PaintedNode messagePartNode(const RowPart& part, int index, const QPoint& origin, const RowTap& tap) {
  return partPiece(part, index, origin, tap);
}

// The layout's name wins over `author`, which serves rows laid out without a header. With the name
// Ann and the text hi the result is "Ann: hi"; without text it is "Ann", and without a name just
// the text. A system line never gets a name.
QString messageRowReading(const RowLayout& layout, const QString& author) {
  const QString text = rowBodyText(layout);
  const QString name = layout.name.isEmpty() ? author : layout.name;
  if (layout.system || name.isEmpty()) return text;
  return text.isEmpty() ? name : name + QStringLiteral(": ") + text;
}

// Selection follows the keyboard: the focused row is also the selected one. A system row gets at
// most its text as a child, because layoutRow returns before it fills anything else.
PaintedNode messageRowNode(const RowLayout& layout, const QString& key, const QPoint& origin, bool focused,
                           const QString& author, const RowTap& tap) {
  PaintedNode row = rowPiece(key, QAccessible::ListItem, messageRowReading(layout, author),
                             QRectF(0, 0, layout.width, layout.height), origin);
  // Empty on rows without a header, as layoutRow sets the time only along with the name.
  row.description = layout.time;
  row.state.focusable = true;
  row.state.focused = focused;
  row.state.selectable = true;
  row.state.selected = focused;
  if (!layout.avatar.isNull()) {
    row.children.push_back(pressablePiece(QStringLiteral("avatar"), QAccessible::Button, layout.name, layout.avatar,
                                          origin, tap, hitOfKind(RowLayout::Hit::Kind::Author)));
  }
  if (!layout.reply.isEmpty()) {
    PaintedNode reply = rowPiece(QStringLiteral("reply"), QAccessible::Link, layout.reply, layout.replyRect, origin);
    // A reply whose target has no id keeps its link role and text, but has no press and is not
    // focusable.
    if (layout.replyTappable) {
      reply = pressablePiece(QStringLiteral("reply"), QAccessible::Link, layout.reply, layout.replyRect, origin, tap,
                             hitOfKind(RowLayout::Hit::Kind::Reply));
    }
    row.children.push_back(std::move(reply));
  }
  if (!layout.forwarded.isEmpty()) {
    row.children.push_back(rowPiece(QStringLiteral("forwarded"), QAccessible::StaticText, layout.forwarded,
                                    layout.forwardedRect, origin));
  }
  const QString text = rowBodyText(layout);
  if (layout.pollId != 0) {
    row.children.push_back(pollPiece(layout, origin, tap));
  } else if (!text.isEmpty()) {
    // A system line stands for the whole row, including the divider strip above it if there is
    // one.
    const QRectF where = layout.system ? QRectF(0, 0, layout.width, layout.height) : layout.bodyRect;
    row.children.push_back(rowPiece(QStringLiteral("text"), QAccessible::StaticText, text, where, origin));
  }
  if (!layout.edited.isEmpty()) {
    row.children.push_back(rowPiece(QStringLiteral("edited"), QAccessible::StaticText, layout.edited, layout.editedRect,
                                    origin));
  }
  for (int i = 0; i < static_cast<int>(layout.parts.size()); ++i) {
    // Skipped here, or the frame's empty node would become a child. The loop index still counts
    // it, which keeps each hit's part index equal to its place in layout.parts.
    if (layout.parts[i].kind == RowPart::Kind::Frame) continue;
    row.children.push_back(partPiece(layout.parts[i], i, origin, tap));
  }
  for (int i = 0; i < static_cast<int>(layout.chips.size()); ++i) {
    const RowLayout::Chip& chip = layout.chips[i];
    // Keyed by emoji and not by position, so a chip keeps its key when one before it goes away.
    // The hit holds the emoji as its url and the chip's index as its part, the same as in hitTest.
    PaintedNode node = pressablePiece(QStringLiteral("chip:") + chip.emoji, QAccessible::Button,
                                      t(QStringLiteral("add_reaction")) + QStringLiteral(": ") + chip.label, chip.rect,
                                      origin, tap, RowLayout::Hit{RowLayout::Hit::Kind::Reaction, chip.emoji, -1, i, 0});
    node.state.checkable = true;
    node.state.checked = chip.mine;
    row.children.push_back(std::move(node));
  }
  return row;
}

}  // namespace tavrune
