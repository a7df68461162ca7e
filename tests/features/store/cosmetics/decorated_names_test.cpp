/*
 * Checks that a name wearing a colour, an emoji badge or a plate gets the room it needs and is
 * painted as intended. Widths and text are compared directly; for chat rows, layoutRow measures
 * into a RowLayout, paintRow draws that layout into an off-screen image, and the tests read the
 * pixels back. The last test paints the same layout twice and compares the row's own name with one
 * drawn separately.
 */
#include "features/chat/messages/presentation/views/message_row_layout.h"
#include "shared/cosmetics/cosmetic_name.h"

#include <QImage>
#include <QJsonArray>
#include <QPainter>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

// The image is 600 pixels wide, so the layout should be made for that width. The height is rounded
// up because a fractional one would lose its last pixel row.
QImage paintedRow(const RowLayout& layout, const RowStyle& style) {
  QImage image(600, static_cast<int>(std::ceil(layout.height)), QImage::Format_ARGB32);
  image.fill(Qt::black);
  QPainter p(&image);
  paintRow(p, layout, QPointF(0, 0), style);
  return image;
}

// One matching pixel is enough. Each channel must differ by less than the tolerance, so with 8 a
// wanted 255 accepts 248 and above. The area is clipped only at the right and bottom, so it must
// not begin at negative coordinates.
bool hasColour(const QImage& image, const QRect& within, QRgb wanted, int tolerance = 24) {
  for (int y = within.top(); y <= within.bottom() && y < image.height(); ++y) {
    for (int x = within.left(); x <= within.right() && x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      const QColor w = QColor::fromRgb(wanted);
      if (std::abs(c.red() - w.red()) < tolerance && std::abs(c.green() - w.green()) < tolerance &&
          std::abs(c.blue() - w.blue()) < tolerance)
        return true;
    }
  }
  return false;
}

}  // namespace

TEST(DecoratedNames, LinesAndWidthsCarryTheBadgeAndThePlate) {
  const QFont font;
  const CosmeticNameLook none;
  // The three parts of a look are the colour, the badge and the plate, in that order.
  const CosmeticNameLook badge{{}, {{"emoji", "⭐"}}, {}};
  const CosmeticNameLook emptyBadge{{}, {{"emoji", ""}}, {}};
  const CosmeticNameLook wrongBadge{{}, {{"emoji", 5}}, {}};
  const CosmeticNameLook plate{{}, {}, {{"color", "#FF0000"}}};
  EXPECT_EQ(badge.line("ayla"), QStringLiteral("ayla  ⭐"));
  EXPECT_EQ(emptyBadge.line("ayla"), "ayla");
  // A number in place of the emoji counts as no badge, just like an empty text.
  EXPECT_EQ(wrongBadge.line("ayla"), "ayla");
  EXPECT_GT(cosmeticNameWidth(font, "ayla", badge), cosmeticNameWidth(font, "ayla", none));
  // The plate adds its padding once on each side of the name.
  EXPECT_EQ(cosmeticNameWidth(font, "ayla", plate), cosmeticNameWidth(font, "ayla", none) + 2 * kNameplatePadX);
  const CosmeticNameLook colour{{{"color", "#80FF0000"}}, {}, {}};
  // Qt reads eight digits as alpha first, so 80 is the alpha and FF0000 the colour.
  EXPECT_EQ(colour.colorFor(QColor(Qt::blue), Qt::white), QColor(255, 0, 0)) << "opaque: alpha digits are ignored";
  EXPECT_EQ(none.colorFor(QColor(Qt::blue), Qt::white), QColor(Qt::blue));
  // With no worn colour the given one is used, and the last argument applies only when that is
  // absent too.
  EXPECT_EQ(none.colorFor(std::nullopt, Qt::white), QColor(Qt::white));
}

// A chat row keeps room for what the author wears and paints it.
TEST(DecoratedNames, AChatRowReservesAndPaintsTheAuthorsDecoration) {
  const RowStyle style = RowStyle::fromTheme(true);
  RowInput plain;
  plain.record = QJsonObject{{"id", 1}, {"username", "ayla"}, {"text", "hi"}, {"at", "2026-12-16T10:00:00Z"}};
  plain.nameColor = QColor(Qt::white);
  RowInput worn = plain;
  // Green text on a blue plate can be told apart from the plain row's white name and the black
  // ground.
  worn.nameLook = CosmeticNameLook{{{"color", "#00FF00"}}, {{"emoji", "⭐"}}, {{"color", "#0000FF"}}};
  const RowLayout a = layoutRow(plain, 600, style);
  const RowLayout b = layoutRow(worn, 600, style);
  EXPECT_GT(b.nameRect.width(), a.nameRect.width());
  EXPECT_GE(b.timeRect.left(), b.nameRect.right()) << "the time moves past the badge and plate";
  const QImage image = paintedRow(b, style);
  const QRect name = b.nameRect.toAlignedRect();
  EXPECT_TRUE(hasColour(image, name, qRgb(0, 0, 255), 8)) << "the plate";
  // Thin strokes are blended with the plate behind them, so the text needs a wider tolerance than
  // the flat plate.
  EXPECT_TRUE(hasColour(image, name, qRgb(0, 255, 0), 60)) << "the worn colour";
  EXPECT_FALSE(hasColour(paintedRow(a, style), a.nameRect.toAlignedRect(), qRgb(0, 0, 255), 8));
}

// A chat row measures a worn name once, when it is laid out, and draws the
// same picture a decorated name paints by itself: plate, colour, badge and the
// ellipsis of a name cut to its room, at either reading edge.
TEST(DecoratedNames, AChatRowDrawsTheNameAsTheDecoratedNamePaintsIt) {
  const RowStyle style = RowStyle::fromTheme(true);
  struct Case {
    const char* name;
    QString author;
    CosmeticNameLook look;
    int width;
    Qt::LayoutDirection direction;
  };
  const CosmeticNameLook everything{{{"color", "#00FF00"}}, {{"emoji", "⭐"}}, {{"color", "#0000FF"}}};
  const std::vector<Case> cases{
      {"plate, colour and badge", "ayla", everything, 600, Qt::LeftToRight},
      {"a badge alone", "ayla", CosmeticNameLook{{}, {{"emoji", "🔥"}}, {}}, 600, Qt::LeftToRight},
      {"a colour alone", "ayla", CosmeticNameLook{{{"color", "#FF8800"}}, {}, {}}, 600, Qt::LeftToRight},
      {"a long name cut to a narrow row", "a_name_far_too_long_for_the_room_it_gets", everything, 260, Qt::LeftToRight},
      {"right to left", "ayla", everything, 600, Qt::RightToLeft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RowInput in;
    in.record = QJsonObject{{"id", 1}, {"username", c.author}, {"text", "hi"}, {"at", "2026-12-16T10:00:00Z"}};
    in.nameColor = QColor(Qt::white);
    in.nameLook = c.look;
    const RowLayout l = layoutRow(in, c.width, style);
    const QRect box = l.nameRect.toAlignedRect();
    // Both variants paint the full row. The reference then blanks the name's box and draws the
    // name there by itself, so any difference between the two images comes from the name.
    const auto paint = [&](bool byItself) {
      QImage image(c.width, static_cast<int>(std::ceil(l.height)), QImage::Format_ARGB32);
      image.fill(Qt::black);
      QPainter p(&image);
      p.setLayoutDirection(c.direction);
      paintRow(p, l, QPointF(0, 0), style);
      if (byItself) {
        // Without this the name already painted by the row would show through at the blended edges
        // and darken or thicken them.
        p.fillRect(box, Qt::black);
        p.setRenderHint(QPainter::Antialiasing);
        paintCosmeticName(p, box, l.name, l.nameLook, l.nameColor, l.nameColor, style.name, c.direction);
      }
      return image;
    };
    const QImage row = paint(false);
    const QImage reference = paint(true);
    // The largest difference in any channel over the whole image decides, so one wrong pixel is
    // enough to fail. Counting the painted pixels in the box guards against two empty boxes
    // passing as equal.
    int worst = 0;
    int inked = 0;
    for (int y = 0; y < row.height(); ++y) {
      for (int x = 0; x < row.width(); ++x) {
        const QColor a = row.pixelColor(x, y);
        const QColor b = reference.pixelColor(x, y);
        worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
        if (box.contains(x, y) && b != QColor(Qt::black)) ++inked;
      }
    }
    EXPECT_GT(inked, 20) << "the name was painted";
    EXPECT_LE(worst, 2) << "a channel differs by more than the blending's rounding";
  }
}
