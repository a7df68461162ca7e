#include "features/chat/messages/domain/markup/message_body_plan.h"
#include "features/chat/messages/presentation/views/colour_emoji.h"
#include "features/chat/messages/presentation/views/message_body_layout.h"
#include "shared/typography/script_fallbacks.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

constexpr char kColourFace[] = "Noto Color Emoji";

BodyLayout bodyOf(const QString& text, qreal width, const BodyStyle& style) {
  const markup::BodyPlan plan = markup::planMessageBody(text, QStringLiteral("amy"), [](const QString&) {
    return std::optional<QString>();
  });
  return BodyLayout(plan, {}, width, style, {});
}

// The text as the toolkit lays out and draws a plain body line by itself.
QImage drawnByTheToolkit(const QString& text, qreal width, const BodyStyle& style, QSize size, qreal* height) {
  QTextLayout layout(text, style.base);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  QTextCharFormat f;
  f.setFont(style.base);
  f.setForeground(style.text);
  layout.setFormats({{0, static_cast<int>(text.size()), f}});
  layout.beginLayout();
  qreal y = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  layout.endLayout();
  *height = y;
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter p(&image);
  layout.draw(&p, QPointF(0, 0));
  return image;
}

QImage drawnByTheBody(const BodyLayout& body, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter p(&image);
  body.paint(p, QPointF(0, 0));
  return image;
}

// Pixels of `a` more than a faint step from the pixel at their place in `b`
// and from both its neighbours on the row: an emoji may land a pixel over,
// where the toolkit rounds a long line's positions the other way.
int pixelsApart(const QImage& a, const QImage& b) {
  auto near = [](QRgb p, QRgb q) {
    return std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) <= 48;
  };
  int apart = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 1; x + 1 < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      if (!near(p, b.pixel(x, y)) && !near(p, b.pixel(x - 1, y)) && !near(p, b.pixel(x + 1, y))) ++apart;
    }
  }
  return apart;
}

class ColourEmojiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // As the client starts: the fallbacks first, then the fonts that use them.
    installScriptFallbacks();
    if (!QFontDatabase::families().contains(kColourFace)) GTEST_SKIP() << "no colour emoji face installed";
    style = BodyStyle::fromTheme(true);
  }
  BodyStyle style;
};

}  // namespace

// Emoji from the colour face, alone, in runs, with modifiers, joined and as
// flags, laid out as stand-ins: every line breaks where the toolkit breaks it
// and the body looks as the toolkit draws it, at every width.
TEST_F(ColourEmojiTest, BodiesLookAndWrapAsTheToolkitDrawsThem) {
  const QStringList texts{
      QString::fromUtf8("😄"),
      QString::fromUtf8("kazanan belli 😄"),
      QString::fromUtf8("🎉🎉🎉 three in a row, then words that wrap over the width 🎉"),
      QString::fromUtf8("skin 👍🏽 and a family 👨‍👩‍👧 and flags 🇹🇷🇩🇪 and a heart ❤️ end"),
      QString::fromUtf8("letters😄glued😄to😄emoji😄all😄along😄the😄line"),
  };
  const QSize size(420, 260);
  for (const QString& text : texts) {
    for (const qreal width : {60.0, 97.0, 151.0, 230.0, 400.0}) {
      SCOPED_TRACE(QStringLiteral("%1 at %2").arg(text).arg(width).toStdString());
      qreal height = 0;
      const QImage reference = drawnByTheToolkit(text, width, style, size, &height);
      const BodyLayout body = bodyOf(text, width, style);
      EXPECT_DOUBLE_EQ(body.height(), height);
      EXPECT_EQ(body.plainText(), text);
      EXPECT_LE(pixelsApart(drawnByTheBody(body, size), reference), 12);
    }
  }
}

// Which clusters are stand-ins: single emoji of the colour face, also asking
// for their colour form; not sequences (joined, flags, modified), not what a
// symbol face draws in outlines, nor letters or a keycap on a digit.
TEST_F(ColourEmojiTest, OnlySingleEmojiOfTheColourFaceAreStoodInFor) {
  const QString text = QString::fromUtf8("a 😄 b 🎉\uFE0F 👨‍👩‍👧 c ✓ 1️⃣ 🇹🇷 🙏🏽");
  QStringList clusters;
  for (const ColourEmojiRun& run : colourEmojiRuns(text, style.base)) clusters << text.mid(run.from, run.length);
  EXPECT_EQ(clusters, (QStringList{QString::fromUtf8("😄"), QString::fromUtf8("🎉\uFE0F")}));
  EXPECT_TRUE(colourEmojiRuns(QStringLiteral("plain words only"), style.base).isEmpty());
}

// A spoiler not yet revealed shows its cover alone, whatever it hides: a
// single emoji, a joined one and a flag keep their colours under it too.
TEST_F(ColourEmojiTest, ACoveredSpoilerShowsNoneOfItsEmoji) {
  const QSize size(420, 80);
  for (const char* hidden : {"😄", "👨‍👩‍👧", "🇹🇷", "x 🎉 y"}) {
    SCOPED_TRACE(hidden);
    const QString text = QStringLiteral("||") + QString::fromUtf8(hidden) + QStringLiteral("||");
    const BodyLayout body = bodyOf(text, 400, style);
    const QImage drawn = drawnByTheBody(body, size);
    int cover = 0;
    int other = 0;
    for (int y = 0; y < drawn.height(); ++y) {
      for (int x = 0; x < drawn.width(); ++x) {
        const QRgb p = drawn.pixel(x, y);
        if (p == QColor(Qt::black).rgb()) continue;
        if (p == style.spoilerCover.rgb()) ++cover;
        else ++other;
      }
    }
    EXPECT_GT(cover, 100) << "no cover drawn";
    // Only the cover's antialiased rim may blend with the black around it.
    EXPECT_LT(other, 40) << "something shows through the cover";
  }
}
