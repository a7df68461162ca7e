#pragma once

#include "shared/cosmetics/cosmetic_name.h"

#include "features/chat/messages/domain/markup/component_plan.h"
#include "features/chat/messages/domain/markup/embed_plan.h"
#include "features/chat/messages/presentation/controllers/audio_playback.h"
#include "features/chat/messages/presentation/views/message_body_layout.h"
#include "features/chat/messages/presentation/views/shaped_text.h"
#include "shared/pictures/picture_source.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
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
  int avatar = 22;  // a circle of radius 11
  int initialPx = 10;  // the initial drawn when there is no picture
  int padding = 16;
  int gutter = 16;  // between avatar and text
  bool dark = true;
  bool compact = false;  // the compact-layout setting: tighter rows
  bool rightToLeft = false;  // the window's direction: avatar and parts on the right

  static RowStyle fromTheme(bool dark);
};

// A picture as the row sees it: loaded, still coming (both null), or failed.
struct RowPicture {
  QImage image;
  bool failed = false;
};

// What one row shows besides the record: grouping, state of the page.
struct RowInput {
  QJsonObject record;
  QString viewer;
  QString displayName;
  QColor nameColor;
  // What the author wears: colour, badge after the name, plate behind it.
  CosmeticNameLook nameLook;
  // The avatar's circle and, once loaded, its picture (else the initial).
  QColor avatarColor;
  RowPicture avatar;
  bool showHeader = true;  // first of a run by one author
  bool unreadDivider = false;
  bool highlighted = false;
  // Uncovered spoilers by body: 0 is the message's own, then the bodies of
  // its embeds (descriptions, field values) in the order they are laid out.
  QHash<int, QSet<int>> revealedSpoilers;
  BodyLayout::EmojiImage emoji;
  // A picture already loaded (null while not), for embeds and attachments.
  std::function<RowPicture(const QString& url, PictureSource source)> picture;
  // Sensitive pictures the user has uncovered, by address.
  QSet<QString> revealedPictures;
  // The state of an audio attachment's player, by address.
  std::function<AudioRowState(const QString& url)> audio;
  QString filesBase;
  QString apiBase;
  // The poll of a poll marker as last received (none: not loaded yet).
  std::optional<QJsonObject> poll;
  // Custom ids of this message's components whose interaction is running.
  QSet<QString> busyComponents;
};

// A line of text a part draws.
struct RowText {
  enum class Font { Base, Small, SmallBold, Bold };

  QRectF rect;
  QString text;
  Font font = Font::Base;
  QColor color;
  bool underline = false;
  ShapedText shaped;
};

// The font a row text is drawn in; layout and painting must agree on it.
QFont rowFont(const RowStyle& style, RowText::Font f);

// One painted piece under the body, with the action a click on it takes.
struct RowPart {
  // Frame: the box around a bot message's embeds and components, drawn first.
  enum class Kind { LinkCard, RichCard, Button, Select, Audio, Picture, File, Sticker, Frame };
  Kind kind = Kind::LinkCard;
  QRectF rect;
  QColor color;  // bar or button background
  bool enabled = true;
  QString url;  // what a click opens (safeLaunch), or the audio address
  QString customId;  // buttons and selects
  bool link = false;  // a link button: opens `url`, never busy
  bool busy = false;  // its interaction is running: a progress mark instead of the caption
  QStringList optionValues;  // a select's choices
  QStringList optionTexts;
  QImage image;
  QRectF imageRect;  // where a picture goes (a placeholder while not loaded)
  // Areas of a card a tap opens, each with its address (empty: inert).
  std::vector<std::pair<QRectF, QString>> taps;
  // A rich card's author and footer icons, round; null image: an empty space.
  std::vector<std::pair<QRectF, QImage>> icons;
  QImage thumb;  // a rich card's thumbnail beside its text
  QRectF thumbRect;
  bool broken = false;  // the picture could not be loaded: a faint broken-image mark
  bool sensitive = false;  // covered until tapped
  AudioRowState audio;
  std::vector<RowText> texts;
  std::vector<std::pair<QPointF, std::shared_ptr<BodyLayout>>> bodies;
  // An audio part's time and rate, a select's mark: shaped at their first paint.
  ShapedText shownTime, shownRate, shownMark;
};

// The pieces of an audio part, left to right in either direction:
//   (play) ~ [=====-------] 00:12  1.5x
struct AudioPartRects {
  QRectF play;
  QRectF wave;
  QRectF bar;
  QRectF time;
  QRectF rate;
};
AudioPartRects audioPartRects(const QRectF& part);

// The painted poll card of a message with a poll marker.
//
//   +------------------------------------------+
//   | (poll) caption                   close_w |
//   | [##### option text ....... 33% (1)]      |   one bar per option
//   | total votes · anonymous                  |
//   +------------------------------------------+
struct PollCardLayout {
  QRectF rect;
  QRectF iconRect;
  QRectF captionRect;
  QString caption;
  enum class End { None, Closed, Close };
  End end = End::None;
  QRectF endRect;
  QString endText;
  struct Bar {
    QRectF rect;
    qreal share = 0;
    bool mine = false;
    QString text;  // elided to its place
    QString fullText;
    QRectF textRect;
    QString label;
    QRectF labelRect;
    std::optional<qint64> optionId;
    bool votersTappable = false;  // not anonymous and the option has an id
    // Shaped at the first paint, only drawn after.
    ShapedText shownCheck, shownText, shownLabel;
  };
  std::vector<Bar> bars;
  QRectF footerRect;
  QString footer;
  ShapedText shownIcon, shownCaption, shownEnd, shownFooter;
  // The card as painted, copied at each later paint: its option labels hold
  // an underlined emoji, which the toolkit measures again at every draw, and
  // its border is a slow stroke. Made for one density and pixel offset.
  struct Picture {
    QImage image;
    QPointF offset;  // where the card starts within its first device pixel
  };
  mutable Picture picture;

  bool isNull() const { return rect.isNull(); }
};

// The card at (left, top) for the poll (none: not loaded) and the viewer.
PollCardLayout layoutPollCard(qint64 pollId, const QString& caption, const std::optional<QJsonObject>& poll,
                              const QString& viewer, qreal left, qreal top, qreal width, const RowStyle& style);
void paintPollCard(QPainter& painter, const PollCardLayout& card, const RowStyle& style);
void mirrorPollCard(PollCardLayout& card, qreal width);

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
  QColor avatarColor;
  QImage avatarImage;
  QColor nameColor;
  QRectF nameRect;
  QString name;
  CosmeticNameLook nameLook;
  // A worn look's name measured and cut to its room, drawn as one of the short texts.
  CosmeticNameFit nameFit;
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
    ShapedText shaped;
  };
  std::vector<Chip> chips;
  // The poll card in place of the body, for a message with a poll marker.
  QRectF pollRect;
  qint64 pollId = 0;
  QString pollCaption;
  PollCardLayout poll;
  QRectF bodyRect;
  std::shared_ptr<BodyLayout> body;
  QString systemText;
  std::vector<RowPart> parts;
  // The short texts above, shaped at their first paint.
  ShapedText initialShaped, nameShaped, timeShaped, replyShaped, forwardedShaped, editedShaped, dividerShaped,
      systemShaped, pinShaped;

  struct Hit {
    enum class Kind { None, Link, Spoiler, Reply, Part, Reaction, Author, PollVote, PollVoters, PollClose };
    Kind kind = Kind::None;
    QString url;  // a link, the chip's emoji, or the poll option's text
    int spoiler = -1;
    int part = -1;  // the part, the reaction chip, or a spoiler's body
    qint64 option = 0;  // the poll option
  };
  Hit hitTest(const QPointF& local) const;
};

RowLayout layoutRow(const RowInput& row, int width, const RowStyle& style);
void paintRow(QPainter& painter, const RowLayout& layout, const QPointF& origin, const RowStyle& style);

}  // namespace tavrune
