#pragma once

#include "features/chat/messages/domain/markup/message_body_plan.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QTextLayout>

#include <functional>
#include <memory>

class QPainter;

namespace tavrune {

// Fonts and colours of a message body; built from the theme by the list.
struct BodyStyle {
  QFont base;
  QFont code;  // "monospace", 13 px
  QFont heading;
  QColor text;
  QColor dim;
  QColor quoteBar;
  QColor accent;
  QColor link = QColor::fromRgba(0xFF00AFF4);
  QColor codeBackground = QColor::fromRgba(0xFF202225);
  QColor spoilerCover = QColor::fromRgba(0xFF4B4F58);
  QColor markedMention = QColor::fromRgba(0x3312B6A6);
  int emojiPx = 22;

  static BodyStyle fromTheme(bool dark);
};

// A laid-out message body at one width: the plan's blocks stacked top to
// bottom, each line one QTextLayout. Built once per (message, width) and
// then only painted and hit-tested.
//
//   +--------------------------------------+
//   | line (plain / heading)               |
//   ||  quote line, indented past the bar  |
//   | +----------------------------------+ |
//   | | code block, left to right        | |
//   | +----------------------------------+ |
//   +--------------------------------------+
class BodyLayout {
 public:
  // A custom emoji picture by path; a null image lays out ":name:" as text.
  using EmojiImage = std::function<QImage(const QString& path)>;

  struct Hit {
    enum class Kind { None, Link, Spoiler };
    Kind kind = Kind::None;
    QString url;
    int spoiler = -1;
  };

  BodyLayout(const markup::BodyPlan& plan, const QSet<int>& revealed, qreal width, const BodyStyle& style,
             const EmojiImage& emoji);
  ~BodyLayout();
  BodyLayout(const BodyLayout&) = delete;
  BodyLayout& operator=(const BodyLayout&) = delete;

  qreal height() const { return height_; }
  qreal width() const { return width_; }
  void paint(QPainter& painter, const QPointF& origin) const;
  Hit hitTest(const QPointF& local) const;
  // The plain text of the line blocks, for accessibility and tests.
  QString plainText() const;

 private:
  struct Span {
    int from = 0;
    int length = 0;
    Hit hit;
    QImage emoji;
    // A colour emoji laid out as a stand-in, drawn as its picture in this font.
    QString colour;
    QFont colourFont;
    qreal colourAscent = 0;
    // A spoiler not yet revealed: its cover is drawn over everything in it,
    // emoji in their own colours too.
    bool covered = false;
  };
  struct Block {
    QRectF rect;
    QRectF textRect;
    bool code = false;
    bool quote = false;
    std::unique_ptr<QTextLayout> layout;
    QList<Span> spans;
  };

  void addLine(const markup::BodyLine& line, const QSet<int>& revealed, const EmojiImage& emoji);
  // The formats of `shown` from `from` on, colour emoji as stand-ins (noted in `spans`).
  static void addFormats(QList<QTextLayout::FormatRange>& formats, QList<Span>& spans, const QString& shown, int from,
                         const QTextCharFormat& format, bool covered);
  void addCode(const QString& code);
  void coverSpan(QPainter& painter, const QTextLayout& layout, const QPointF& at, int from, int to) const;
  qreal layOut(QTextLayout& layout, qreal width) const;

  BodyStyle style_;
  qreal width_ = 0;
  qreal height_ = 0;
  Qt::LayoutDirection direction_ = Qt::LeftToRight;
  std::vector<Block> blocks_;
};

}  // namespace tavrune
