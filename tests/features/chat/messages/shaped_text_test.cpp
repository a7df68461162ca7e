#include "features/chat/messages/presentation/views/shaped_text.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace tavrune;

namespace {

// The toolkit's own drawing of one line of plain text from its top left.
void drawWithTextLayout(QPainter& p, const QPointF& topLeft, const QString& text, Qt::LayoutDirection direction) {
  QTextLayout layout(text, p.font());
  QTextOption option;
  option.setTextDirection(direction);
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLeadingIncluded(true);
  line.setLineWidth(std::numeric_limits<qreal>::max());
  layout.endLayout();
  layout.draw(&p, topLeft);
}

QImage blank() {
  QImage image(320, 60, QImage::Format_RGB32);
  image.fill(QColor(0x31, 0x33, 0x38));
  return image;
}

// Pixels whose colour differs by more than a step or two.
int pixelsApart(const QImage& a, const QImage& b) {
  int apart = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      if (std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) > 8) ++apart;
    }
  }
  return apart;
}

}  // namespace

// A short line is shaped once and its glyphs kept: drawn, it looks as the
// toolkit draws the text, in either direction, underlined, and under a
// painter moved by whole and part pixels (a row's place, a card's picture).
// (Under letters of several faces the line is one, where the toolkit's may
// step from face to face.)
TEST(ShapedTextTest, DrawsTheLineAsTheToolkitLaysItOut) {
  struct Case {
    const char* name;
    QString text;
    bool underline;
    Qt::LayoutDirection direction;
    QPointF offset;
  };
  const std::vector<Case> cases{
      {"latin", QStringLiteral("Lunch at noon?"), false, Qt::LeftToRight, QPointF(0, 0)},
      {"underlined", QStringLiteral("33% (1)"), true, Qt::LeftToRight, QPointF(0, 0)},
      {"underlined, moved", QStringLiteral("67% (2)"), true, Qt::LeftToRight, QPointF(37, 11)},
      {"underlined, moved by part of a pixel", QStringLiteral("67% (2)"), true, Qt::LeftToRight, QPointF(20.5, 9.25)},
      {"arabic", QString::fromUtf8("مرحبا بالعالم"), false, Qt::RightToLeft, QPointF(12, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFont font(QStringLiteral("Noto Sans"));
    font.setPixelSize(16);
    font.setUnderline(c.underline);
    const QRectF box(10, 10, 300, 30);
    const auto painted = [&](const std::function<void(QPainter&)>& draw) {
      QImage image = blank();
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      p.translate(c.offset);
      p.setFont(font);
      p.setPen(QColor(0xDB, 0xDE, 0xE1));
      draw(p);
      return image;
    };
    ShapedText shaped;
    const QImage ours =
        painted([&](QPainter& p) { shaped.draw(p, box, Qt::AlignLeft | Qt::AlignTop, c.text, c.direction); });
    const QImage toolkit = painted([&](QPainter& p) { drawWithTextLayout(p, box.topLeft(), c.text, c.direction); });
    ASSERT_GT(pixelsApart(toolkit, blank()), 20) << "the text was drawn";
    EXPECT_EQ(pixelsApart(ours, toolkit), 0);
  }
}
