#include "features/chat/messages/presentation/views/message_row_layout.h"

#include "shared/theme/brand.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace tavrune;

namespace {

// The largest difference of one colour channel between two pictures of one size.
int worstChannel(const QImage& a, const QImage& b) {
  int worst = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QColor p = a.pixelColor(x, y);
      const QColor q = b.pixelColor(x, y);
      worst = std::max({worst, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()), std::abs(p.blue() - q.blue())});
    }
  }
  return worst;
}

QImage facePicture() {
  QImage face(64, 64, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&face);
  p.fillRect(face.rect(), QColor(0x20, 0x90, 0xE0));
  p.fillRect(QRect(0, 32, 64, 32), QColor(0xF0, 0xC0, 0x30));
  p.fillRect(QRect(16, 8, 12, 12), Qt::white);
  return face;
}

}  // namespace

// An author's disc, with its initial or their picture, is drawn once and then
// copied into each row: the rows look as when the disc was drawn in every row,
// where the row starts at a fraction of a pixel too, and faded while it is sent.
TEST(MessageRowPaint, AvatarsLookAsDrawnInPlace) {
  const RowStyle style = RowStyle::fromTheme(true);
  struct Case {
    const char* name;
    bool picture;
    bool pending;
    QPointF origin;
  };
  const std::vector<Case> cases{
      {"an initial", false, false, QPointF(0, 0)},
      {"a picture", true, false, QPointF(0, 0)},
      {"a picture at a fraction of a pixel", true, false, QPointF(0.25, 3.5)},
      {"an initial being sent", false, true, QPointF(0, 0)},
      {"a picture being sent", true, true, QPointF(0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RowInput in;
    in.record = QJsonObject{{"id", 7}, {"username", "ayla"}, {"text", "hi"}, {"at", "2026-12-16T10:00:00Z"}};
    if (c.pending) in.record.insert("pending", true);
    in.nameColor = QColor(0xF5, 0x9E, 0x42);
    in.avatarColor = QColor(0x3B, 0xA5, 0x5D);
    in.showHeader = true;
    if (c.picture) in.avatar.image = facePicture();
    const RowLayout l = layoutRow(in, 500, style);
    ASSERT_FALSE(l.avatar.isNull());
    const QSize size(500, static_cast<int>(std::ceil(l.height)) + 4);
    QImage row(size, QImage::Format_ARGB32_Premultiplied);
    row.fill(style.background);
    {
      QPainter p(&row);
      paintRow(p, l, c.origin, style);
    }
    // The same row with its disc drawn over again in place, as each row drew it.
    QImage reference = row;
    {
      QPainter p(&reference);
      p.translate(c.origin);
      const QRectF disc = l.avatar;
      p.fillRect(disc.adjusted(-2, -2, 2, 2), style.background);
      p.setRenderHint(QPainter::Antialiasing);
      if (l.pending) p.setOpacity(0.6);
      p.setPen(Qt::NoPen);
      p.setBrush(in.avatarColor);
      p.drawEllipse(disc);
      if (c.picture) {
        QPainterPath circle;
        circle.addEllipse(disc);
        p.setClipPath(circle);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(disc, in.avatar.image);
        p.setClipping(false);
      } else {
        p.setPen(Qt::white);
        QFont f = style.name;
        f.setPixelSize(10);  // the initial's size in a disc of radius 11
        p.setFont(f);
        p.drawText(disc, Qt::AlignCenter, l.initial);
      }
    }
    EXPECT_LE(worstChannel(row, reference), 3);
    // The disc is there at all: its colour or the picture's at its middle.
    const QPoint middle = (l.avatar.center() + c.origin + QPointF(0, 6)).toPoint();
    EXPECT_NE(row.pixelColor(middle), style.background);
  }
}

// A header's avatar is a circle of radius 11; a message jumped to is washed in
// the accent at a fifth of its strength, in the light and the dark theme.
TEST(MessageRowPaint, TheAvatarIsSmallAndTheJumpHighlightIsTheAccent) {
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const RowStyle style = RowStyle::fromTheme(dark);
    RowInput in;
    in.record = QJsonObject{{"id", 7}, {"username", "ayla"}, {"text", "hi"}, {"at", "2026-12-16T10:00:00Z"}};
    in.showHeader = true;
    in.highlighted = true;
    const RowLayout l = layoutRow(in, 500, style);
    EXPECT_EQ(l.avatar.size(), QSizeF(22, 22));
    QImage row(QSize(500, static_cast<int>(std::ceil(l.height))), QImage::Format_ARGB32_Premultiplied);
    row.fill(style.background);
    {
      QPainter p(&row);
      paintRow(p, l, QPointF(), style);
    }
    // Away from the text and the avatar: the background under the wash.
    const QColor shown = row.pixelColor(row.width() - 3, row.height() - 2);
    QColor accent = kBrand();
    const auto mix = [](int over, int under) { return int(std::lround(over * 0.2 + under * 0.8)); };
    EXPECT_NEAR(shown.red(), mix(accent.red(), style.background.red()), 2);
    EXPECT_NEAR(shown.green(), mix(accent.green(), style.background.green()), 2);
    EXPECT_NEAR(shown.blue(), mix(accent.blue(), style.background.blue()), 2);
  }
}

// Reaction chips of one size and kind are drawn once and copied: each looks
// as when its frame was drawn in place, one's own with its ring and the
// others flat, at whatever fraction of a pixel the wrapping put them.
TEST(MessageRowPaint, ReactionChipsLookAsDrawnInPlace) {
  const RowStyle style = RowStyle::fromTheme(true);
  RowInput in;
  in.record = QJsonObject{{"id", 9},
                          {"username", "ayla"},
                          {"text", "hi"},
                          {"at", "2026-12-16T10:00:00Z"},
                          {"reactions", QJsonArray{QJsonObject{{"emoji", "ok"}, {"count", 2}, {"mine", true}},
                                                   QJsonObject{{"emoji", "yes"}, {"count", 11}},
                                                   QJsonObject{{"emoji", "ok"}, {"count", 3}}}}};
  in.nameColor = QColor(0xF5, 0x9E, 0x42);
  const RowLayout l = layoutRow(in, 500, style);
  ASSERT_EQ(l.chips.size(), 3u);
  const QSize size(500, static_cast<int>(std::ceil(l.height)) + 2);
  QImage row(size, QImage::Format_ARGB32_Premultiplied);
  row.fill(style.background);
  {
    QPainter p(&row);
    paintRow(p, l, QPointF(0, 0), style);
  }
  QImage reference = row;
  {
    QPainter p(&reference);
    p.setRenderHint(QPainter::Antialiasing);
    for (const RowLayout::Chip& chip : l.chips) {
      p.fillRect(chip.rect.adjusted(-1, -1, 1, 1), style.background);
      QColor fill = chip.mine ? style.accent : style.card;
      if (chip.mine) fill.setAlpha(50);
      p.setPen(chip.mine ? QPen(style.accent, 1) : Qt::NoPen);
      p.setBrush(fill);
      p.drawRoundedRect(chip.rect.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
      p.setFont(style.body.base);
      p.setPen(style.body.text);
      p.drawText(chip.rect, Qt::AlignCenter, chip.label);
    }
  }
  EXPECT_LE(worstChannel(row, reference), 3);
  EXPECT_NE(row.pixelColor(l.chips[0].rect.topLeft().toPoint() + QPoint(8, 0)), style.background) << "the ring";
}

// A paint clipped to a strip (the rows a wheel notch brings in, the corner
// under the jump controls) leaves out the pieces the strip does not meet:
// within the strip it draws what a paint of the whole row draws, wherever the
// strip cuts a line, a picture, a card, a code block or a chip.
TEST(MessageRowPaint, AStripOfARowLooksAsThatStripOfTheWholeRow) {
  const QImage photo = facePicture().scaled(180, 120);
  struct Case {
    const char* name;
    bool dark;
    Qt::LayoutDirection direction;
  };
  const std::vector<Case> cases{{"dark, left to right", true, Qt::LeftToRight},
                                {"light, right to left", false, Qt::RightToLeft}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RowStyle style = RowStyle::fromTheme(c.dark);
    style.rightToLeft = c.direction == Qt::RightToLeft;
    RowInput in;
    in.record = QJsonObject{
        {"id", 11},
        {"username", "ayla"},
        {"text", "**Bold** and _slanted_ words, a link https://example.org/docs/getting_started and more text that "
                 "wraps over several lines at this width 😄\n> a quoted line\n```\nfor (int i = 0; i < 3; ++i) print(i);\n```\n"
                 "||hidden|| after the code, then jÿÅg descenders"},
        {"at", "2026-12-16T10:00:00Z"},
        {"replyToId", 3},
        {"edited", true},
        {"attachment", "/files/uploads/photo.png"},
        {"embeds", QJsonArray{QJsonObject{{"url", "https://example.org"},
                                          {"siteName", "Example"},
                                          {"title", "A preview"},
                                          {"description", "What the page says about itself, **bold** too."},
                                          {"image", "https://example.org/preview.png"}}}},
        {"reactions", QJsonArray{QJsonObject{{"emoji", "👍"}, {"count", 4}, {"mine", true}},
                                 QJsonObject{{"emoji", "🎉"}, {"count", 1}}}}};
    in.nameColor = QColor(0xF5, 0x9E, 0x42);
    in.avatarColor = QColor(0x3B, 0xA5, 0x5D);
    in.filesBase = QStringLiteral("https://files.example.org");
    in.picture = [&](const QString&, PictureSource) { return RowPicture{photo, false}; };
    const RowLayout l = layoutRow(in, 560, style);
    ASSERT_GE(l.parts.size(), 2u);
    ASSERT_FALSE(l.chips.empty());
    const QSize size(560, static_cast<int>(std::ceil(l.height)));
    const QPointF origin(0.5, 0);
    const auto paint = [&](const std::optional<QRect>& strip) {
      QImage image(size, QImage::Format_ARGB32_Premultiplied);
      image.fill(style.background);
      QPainter p(&image);
      p.setLayoutDirection(c.direction);
      if (strip) p.setClipRect(*strip);
      paintRow(p, l, origin, style);
      return image;
    };
    const QImage whole = paint(std::nullopt);
    int strips = 0;
    for (int height : {1, 13, 72}) {
      for (int top = -height + 1; top < size.height(); top += 7, ++strips) {
        const QRect strip(0, top, size.width(), height);
        const QImage part = paint(strip);
        const QRect inside = strip & QRect(QPoint(), size);
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
          for (int x = 0; x < size.width(); ++x) {
            ASSERT_EQ(part.pixel(x, y), whole.pixel(x, y)) << "strip " << top << "+" << height << " at " << x << "," << y;
          }
        }
      }
    }
    EXPECT_GT(strips, 30);
  }
}
