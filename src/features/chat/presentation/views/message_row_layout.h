#pragma once

#include "features/chat/domain/markup/component_plan.h"
#include "features/chat/domain/markup/embed_plan.h"
#include "features/chat/presentation/views/message_body_layout.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QJsonObject>
#include <QRectF>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace tavrune {

// Sizes and colours of a message row, from the theme.
struct RowStyle {
  BodyStyle body;
  QFont name;
  QFont small;
  QFont smallBold;
  QColor background;
  QColor hover;
  QColor highlight;
  QColor muted;
  QColor divider;
  QColor card;
  QColor accent;
  int avatar = 40;
  int padding = 16;
  int gutter = 16;  // between avatar and text
  bool dark = true;
  bool rightToLeft = false;  // the window's direction: avatar and parts on the right

  static RowStyle fromTheme(bool dark);
};

// What one row shows besides the record: grouping, state of the page.
struct RowInput {
  QJsonObject record;
  QString viewer;
  QString displayName;
  QColor nameColor;
  bool showHeader = true;  // first of a run by one author
  bool unreadDivider = false;
  bool highlighted = false;
  QSet<int> revealedSpoilers;
  BodyLayout::EmojiImage emoji;
  // A picture already loaded (null while not), for embeds and attachments.
  std::function<QImage(const QString& url)> picture;
  QString filesBase;
  QString apiBase;
};

// A line of text a part draws.
struct RowText {
  enum class Font { Base, Small, SmallBold, Bold };

  QRectF rect;
  QString text;
  Font font = Font::Base;
  QColor color;
  bool underline = false;
};

// The font a row text is drawn in; layout and painting must agree on it.
QFont rowFont(const RowStyle& style, RowText::Font f);

// One painted piece under the body, with the action a click on it takes.
struct RowPart {
  enum class Kind { LinkCard, RichCard, Button, Select, Audio, Picture, File, Sticker };
  Kind kind = Kind::LinkCard;
  QRectF rect;
  QColor color;  // bar or button background
  bool enabled = true;
  QString url;  // what a click opens (safeLaunch), or the audio address
  QString customId;  // buttons and selects
  QImage image;
  QRectF imageRect;  // where a picture goes (a placeholder while not loaded)
  bool sensitive = false;
  std::vector<RowText> texts;
  std::vector<std::pair<QPointF, std::shared_ptr<BodyLayout>>> bodies;
};

// Lays out the embeds, components, attachment and sticker of a record from
// `top` down within [left, left + width); answers the new bottom.
qreal layoutRowParts(const struct RowInput& row, qreal left, qreal top, qreal width, const struct RowStyle& style,
                     std::vector<RowPart>& parts);
// Up to `maxLines` lines of the text at the width, the last elided.
QStringList wrapText(const QString& text, const QFont& font, qreal width, int maxLines);

// The rectangles of one message row at one width; paint, size and hit tests
// all read this, so what is clicked is what was drawn.
//
//   +-----------------------------------------------------------+
//   | ------------------- unread divider ---------------------  |
//   | (avatar) name  time                                       |
//   |          reply: @user excerpt                             |
//   |          body (BodyLayout)                                |
//   |          parts: cards, buttons, attachment, sticker       |
//   +-----------------------------------------------------------+
struct RowLayout {
  qreal width = 0;
  qreal height = 0;
  bool system = false;
  bool pending = false;
  bool highlighted = false;
  QRectF divider;
  QRectF avatar;
  QString initial;
  QColor nameColor;
  QRectF nameRect;
  QString name;
  QRectF timeRect;
  QString time;
  QRectF replyRect;
  QString reply;
  bool replyTappable = false;  // a pending reply has no target id yet
  QRectF forwardedRect;
  QString forwarded;
  QRectF pinRect;  // the pin mark after the time
  QRectF editedRect;
  QString edited;
  QString dividerLabel;
  // Reaction chips under everything else, wrapping.
  struct Chip {
    QRectF rect;
    QString emoji;
    QString label;  // emoji, a blank and the count
    bool mine = false;
  };
  std::vector<Chip> chips;
  // Where the poll card sits while the card widget is not in this list.
  QRectF pollRect;
  qint64 pollId = 0;
  QString pollCaption;
  QRectF bodyRect;
  std::shared_ptr<BodyLayout> body;
  QString systemText;
  std::vector<RowPart> parts;

  struct Hit {
    enum class Kind { None, Link, Spoiler, Reply, Part, Reaction, Author };
    Kind kind = Kind::None;
    QString url;
    int spoiler = -1;
    int part = -1;  // the part, or the reaction chip
  };
  Hit hitTest(const QPointF& local) const;
};

RowLayout layoutRow(const RowInput& row, int width, const RowStyle& style);
void paintRow(QPainter& painter, const RowLayout& layout, const QPointF& origin, const RowStyle& style);

}  // namespace tavrune
