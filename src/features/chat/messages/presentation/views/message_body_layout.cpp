#include "features/chat/messages/presentation/views/message_body_layout.h"

#include "features/chat/messages/presentation/views/colour_emoji.h"
#include "shared/drawing/clipped_area.h"
#include "shared/theme/brand.h"
#include "shared/typography/script_fallbacks.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace tavrune {

namespace {

constexpr qreal kCodePadding = 8;
constexpr qreal kQuoteIndent = 12;
constexpr qreal kQuoteBarWidth = 3;
constexpr qreal kBlockGap = 4;
// Stands in for a custom emoji picture in the text: one em wide in a font of
// the picture's size, so the line keeps its room.
const QChar kEmojiSlot(0x2003);

}  // namespace

BodyStyle BodyStyle::fromTheme(bool dark) {
  BodyStyle s;
  s.base.setPixelSize(15);
  s.code = fixedPitchFont();
  s.code.setPixelSize(13);
  s.heading = s.base;
  s.heading.setPixelSize(20);
  s.heading.setWeight(QFont::Bold);
  s.text = dark ? QColor(Qt::white) : QColor(0x1E, 0x1F, 0x22);
  s.dim = dark ? QColor(0xB5, 0xBA, 0xC1) : QColor(0x5C, 0x5E, 0x66);
  s.quoteBar = QColor(0x80, 0x84, 0x8E);
  s.accent = kBrand();
  return s;
}

BodyLayout::BodyLayout(const markup::BodyPlan& plan, const QSet<int>& revealed, qreal width, const BodyStyle& style,
                       const EmojiImage& emoji)
    : style_(style), width_(width), direction_(plan.direction) {
  for (const markup::BodyBlock& block : plan.blocks) {
    if (block.code) addCode(block.codeText);
    else addLine(block.line, revealed, emoji);
  }
}

BodyLayout::~BodyLayout() = default;

qreal BodyLayout::layOut(QTextLayout& layout, qreal width) const {
  // Keeps the shaped glyphs with the lines: a text layout otherwise drops
  // them at endLayout and shapes the whole text again on every draw.
  layout.setCacheEnabled(true);
  layout.beginLayout();
  qreal y = 0;
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(std::max<qreal>(1, width));
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  layout.endLayout();
  return y;
}

void BodyLayout::addLine(const markup::BodyLine& line, const QSet<int>& revealed, const EmojiImage& emoji) {
  using Kind = markup::InlinePiece::Kind;
  Block block;
  block.quote = line.kind == markup::BodyLine::Kind::Quote;
  const QFont font = line.kind == markup::BodyLine::Kind::Heading ? style_.heading : style_.base;
  const QColor color = block.quote ? style_.dim : style_.text;
  QString text;
  QList<QTextLayout::FormatRange> formats;
  // Setting a whole font on a format writes each of its properties: once per
  // line, and each piece starts from a copy.
  QTextCharFormat plain;
  plain.setFont(font);
  plain.setForeground(color);
  for (const markup::InlinePiece& piece : line.pieces) {
    QTextCharFormat f = plain;
    Span span;
    bool covered = false;
    span.from = static_cast<int>(text.size());
    QString shown = piece.text;
    switch (piece.kind) {
      case Kind::Plain: break;
      case Kind::Bold: f.setFontWeight(700); break;
      case Kind::Strike: f.setFontStrikeOut(true); break;
      case Kind::Italic: f.setFontItalic(true); break;
      case Kind::Code:
        f.setFont(style_.code);
        f.setBackground(style_.codeBackground);
        f.setForeground(Qt::white);
        break;
      case Kind::Spoiler: {
        const bool open = revealed.contains(piece.spoiler);
        covered = !open;
        f.setBackground(open ? style_.codeBackground : style_.spoilerCover);
        f.setForeground(open ? QColor(Qt::white) : style_.spoilerCover);
        span.hit = Hit{Hit::Kind::Spoiler, {}, piece.spoiler};
        span.covered = covered;
        break;
      }
      case Kind::Link:
        f.setForeground(style_.link);
        f.setFontUnderline(true);
        span.hit = Hit{Hit::Kind::Link, piece.text, -1};
        break;
      case Kind::Mention:
        f.setForeground(style_.accent);
        f.setFontWeight(piece.marked ? 700 : 400);
        if (piece.marked) f.setBackground(style_.markedMention);
        break;
      case Kind::Emoji: {
        const QImage picture = emoji ? emoji(piece.emojiPath) : QImage();
        if (picture.isNull()) break;
        QFont slot = font;
        slot.setPixelSize(style_.emojiPx);
        f.setFont(slot);
        shown = kEmojiSlot;
        span.emoji = picture;
        break;
      }
    }
    text += shown;
    span.length = static_cast<int>(shown.size());
    if (span.emoji.isNull()) addFormats(formats, block.spans, shown, span.from, f, covered);
    else formats.append({span.from, span.length, f});
    if (span.hit.kind != Hit::Kind::None || !span.emoji.isNull()) block.spans.append(span);
  }
  const qreal indent = block.quote ? kQuoteIndent : 0;
  block.layout = std::make_unique<QTextLayout>(text, font);
  QTextOption option;
  option.setTextDirection(direction_);
  // A text layout takes its alignment literally: the start edge of a right
  // to left body is its right edge.
  option.setAlignment(direction_ == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  block.layout->setTextOption(option);
  block.layout->setFormats(formats);
  const qreal h = std::max<qreal>(layOut(*block.layout, width_ - indent), QFontMetricsF(font).height());
  const qreal y = blocks_.empty() ? 0 : height_ + 1;
  block.rect = QRectF(0, y, width_, h);
  const qreal textX = direction_ == Qt::RightToLeft ? 0 : indent;
  block.textRect = QRectF(textX, y, width_ - indent, h);
  height_ = block.rect.bottom();
  blocks_.push_back(std::move(block));
}

void BodyLayout::addFormats(QList<QTextLayout::FormatRange>& formats, QList<Span>& spans, const QString& shown,
                            int from, const QTextCharFormat& format, bool covered) {
  if (!mayHoldColourEmoji(shown)) {
    formats.append({from, static_cast<int>(shown.size()), format});
    return;
  }
  QFont face = format.font();
  // The picture carries no line: the stand-in keeps the format's underline or strike.
  face.setUnderline(false);
  face.setStrikeOut(false);
  face.setOverline(false);
  int at = 0;
  for (const ColourEmojiRun& run : colourEmojiRuns(shown, face)) {
    if (run.from > at) formats.append({from + at, run.from - at, format});
    const QString cluster = shown.mid(run.from, run.length);
    // The same characters in the body's font alone (a box it draws in no
    // colour), the last one spaced out to the emoji's advance.
    QTextCharFormat stand = format;
    stand.setFontStyleStrategy(QFont::StyleStrategy(face.styleStrategy() | QFont::NoFontMerging));
    if (format.fontUnderline() || format.fontStrikeOut()) stand.setUnderlineColor(format.foreground().color());
    stand.setForeground(Qt::transparent);
    const int lastLength = cluster.size() >= 2 && cluster.back().isLowSurrogate() ? 2 : 1;
    const int leadLength = static_cast<int>(cluster.size()) - lastLength;
    const QFontMetricsF standFm(stand.font());
    const qreal standAdvance = (leadLength > 0 ? standFm.horizontalAdvance(cluster.left(leadLength)) : 0) +
                               standFm.horizontalAdvance(cluster.right(lastLength));
    QTextCharFormat last = stand;
    last.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    last.setFontLetterSpacing(colourEmojiAdvance(cluster, face) - standAdvance);
    if (leadLength > 0) formats.append({from + run.from, leadLength, stand});
    formats.append({from + run.from + leadLength, lastLength, last});
    at = run.from + run.length;
    // A covered spoiler hides its emoji under the cover with its letters.
    if (covered) continue;
    Span picture;
    picture.from = from + run.from;
    picture.length = run.length;
    picture.colour = cluster;
    picture.colourFont = face;
    picture.colourAscent = QFontMetricsF(face).ascent();
    spans.append(picture);
  }
  if (at < shown.size()) formats.append({from + at, static_cast<int>(shown.size()) - at, format});
}

void BodyLayout::addCode(const QString& code) {
  Block block;
  block.code = true;
  // A text layout breaks lines only at a line separator, never at a line feed.
  QString text = code;
  text.replace(QLatin1Char('\n'), QChar::LineSeparator);
  block.layout = std::make_unique<QTextLayout>(text, style_.code);
  QTextOption option;
  // Code reads left to right whatever the message's direction.
  option.setTextDirection(Qt::LeftToRight);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  block.layout->setTextOption(option);
  QTextCharFormat f;
  f.setForeground(QColor(0xDB, 0xDE, 0xE1));
  block.layout->setFormats({{0, static_cast<int>(text.size()), f}});
  const qreal inner = std::max(layOut(*block.layout, width_ - 2 * kCodePadding), QFontMetricsF(style_.code).height());
  const qreal y = blocks_.empty() ? 0 : height_ + kBlockGap;
  block.rect = QRectF(0, y, width_, inner + 2 * kCodePadding);
  block.textRect = block.rect.adjusted(kCodePadding, kCodePadding, -kCodePadding, -kCodePadding);
  height_ = block.rect.bottom() + kBlockGap;
  blocks_.push_back(std::move(block));
}

void BodyLayout::paint(QPainter& painter, const QPointF& origin) const {
  // Lines outside the clip are left out: a notch paints a strip across a
  // long message. Their glyphs may reach past their line's box a little.
  constexpr qreal kInkReach = 16;
  const QRectF area = clippedArea(painter);
  const QRectF lines = area.isValid() ? area.adjusted(0, -kInkReach, 0, kInkReach) : QRectF();
  for (const Block& block : blocks_) {
    if (!reachesArea(area, block.rect.translated(origin), kInkReach)) continue;
    if (block.code) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(style_.codeBackground);
      painter.drawRoundedRect(block.rect.translated(origin), 4, 4);
    } else if (block.quote) {
      const qreal barX = direction_ == Qt::RightToLeft ? block.rect.right() - kQuoteBarWidth : block.rect.left();
      painter.fillRect(QRectF(barX, block.rect.top(), kQuoteBarWidth, block.rect.height()).translated(origin), style_.quoteBar);
    }
    const QPointF at = origin + block.textRect.topLeft();
    block.layout->draw(&painter, at, {}, lines);
    for (const Span& span : block.spans) {
      if (span.emoji.isNull() && span.colour.isEmpty()) continue;
      const QTextLine line = block.layout->lineForTextPosition(span.from);
      if (!line.isValid()) continue;
      const qreal x1 = line.cursorToX(span.from);
      const qreal x2 = line.cursorToX(span.from + span.length);
      const qreal left = std::min(x1, x2);
      if (!span.colour.isEmpty()) {
        // On the line's baseline, where the emoji face would have drawn it.
        // The picture carries the fraction of a device pixel the emoji starts at.
        const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const QPointF where(at.x() + left, at.y() + line.y() + line.ascent() - span.colourAscent);
        const QPointF device = painter.worldTransform().map(where) * dpr;
        QPoint sixteenths(qRound((device.x() - std::floor(device.x())) * 16), qRound((device.y() - std::floor(device.y())) * 16));
        const QPointF whole(std::floor(device.x()) + sixteenths.x() / 16, std::floor(device.y()) + sixteenths.y() / 16);
        sixteenths = QPoint(sixteenths.x() % 16, sixteenths.y() % 16);
        painter.drawImage(where - (device - whole) / dpr, colourEmojiPicture(span.colour, span.colourFont, dpr, sixteenths));
        continue;
      }
      const QRectF target(at.x() + left, at.y() + line.y() + (line.height() - style_.emojiPx) / 2, style_.emojiPx,
                          style_.emojiPx);
      painter.drawImage(target, span.emoji);
    }
    for (const Span& span : block.spans) {
      if (span.covered) coverSpan(painter, *block.layout, at, span.from, span.from + span.length);
    }
  }
}

void BodyLayout::coverSpan(QPainter& painter, const QTextLayout& layout, const QPointF& at, int from, int to) const {
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    const int start = std::max(from, line.textStart());
    const int end = std::min(to, line.textStart() + line.textLength());
    if (start >= end) continue;
    const qreal x1 = line.cursorToX(start);
    const qreal x2 = line.cursorToX(end);
    painter.fillRect(QRectF(at.x() + std::min(x1, x2), at.y() + line.y(), std::abs(x2 - x1), line.height()),
                     style_.spoilerCover);
  }
}

BodyLayout::Hit BodyLayout::hitTest(const QPointF& local) const {
  for (const Block& block : blocks_) {
    if (block.code || !block.textRect.contains(local)) continue;
    const QPointF in = local - block.textRect.topLeft();
    for (int i = 0; i < block.layout->lineCount(); ++i) {
      const QTextLine line = block.layout->lineAt(i);
      if (in.y() < line.y() || in.y() >= line.y() + line.height()) continue;
      const int pos = line.xToCursor(in.x(), QTextLine::CursorOnCharacter);
      for (const Span& span : block.spans) {
        if (span.hit.kind != Hit::Kind::None && pos >= span.from && pos < span.from + span.length) return span.hit;
      }
    }
  }
  return {};
}

QString BodyLayout::plainText() const {
  QStringList lines;
  for (const Block& block : blocks_) lines << QString(block.layout->text()).replace(QChar::LineSeparator, QLatin1Char('\n'));
  return lines.join(QLatin1Char('\n'));
}

}  // namespace tavrune
