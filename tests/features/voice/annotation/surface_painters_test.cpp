#include "features/voice/annotation/presentation/pointer_painter.h"
#include "features/voice/annotation/presentation/stroke_painter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

AnnotationStroke strokeOf(quint32 colour, QList<QPointF> points, double width = 4, bool highlight = false) {
  AnnotationStroke s;
  s.colour = colour;
  s.points = std::move(points);
  s.width = width;
  s.highlight = highlight;
  s.author = QStringLiteral("ayse");
  s.id = 1;
  return s;
}

QImage painted(StrokeLook look, const QList<AnnotationStroke>& strokes, qint64 now = 0) {
  QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  QPainter p(&image);
  StrokePainter painter(look);
  painter.paint(p, strokes, image.size(), now);
  return image;
}

TEST(StrokePainterTest, AHighlighterIsSolidForFourSecondsAndFadesInTheFifth) {
  struct Case {
    qint64 ageMs;
    double fade;
  };
  for (const Case& c : {Case{0, 1}, Case{3000, 1}, Case{4000, 1}, Case{4500, 0.5}, Case{4900, 0.1}, Case{5000, 0},
                        Case{7000, 0}}) {
    EXPECT_NEAR(highlightFade(c.ageMs), c.fade, 1e-9) << c.ageMs;
  }
  const QList<AnnotationStroke> mark{strokeOf(0xFFFFFFFFu, {{100, 500}, {900, 500}}, 4, true)};
  const int at3 = qRed(painted(StrokeLook::Annotation, mark, 3000).pixel(100, 100));
  const int at45 = qRed(painted(StrokeLook::Annotation, mark, 4500).pixel(100, 100));
  EXPECT_NEAR(at3, 255 * kHighlighterOpacity, 3) << "translucent white over black";
  EXPECT_NEAR(at45, 255 * kHighlighterOpacity / 2, 3);
  EXPECT_EQ(qRed(painted(StrokeLook::Annotation, mark, 5000).pixel(100, 100)), 0);
  // Eighteen pixels wide whatever its width.
  EXPECT_GT(qRed(painted(StrokeLook::Annotation, mark, 0).pixel(100, 108)), 0);
  EXPECT_EQ(qRed(painted(StrokeLook::Annotation, mark, 0).pixel(100, 111)), 0);
  EXPECT_GT(qRed(painted(StrokeLook::Whiteboard, mark, 60'000).pixel(100, 100)), 200) << "the board keeps marks";
}

TEST(StrokePainterTest, TheAnnotationIgnoresAlphaAndDrawsSmallDotsTheWhiteboardKeepsBoth) {
  const QList<AnnotationStroke> clear{strokeOf(0x00FF0000u, {{100, 500}, {900, 500}})};
  EXPECT_EQ(painted(StrokeLook::Annotation, clear).pixel(100, 100), qRgb(255, 0, 0));
  EXPECT_EQ(painted(StrokeLook::Whiteboard, clear).pixel(100, 100), qRgb(0, 0, 0)) << "alpha 0 is invisible";

  const QList<AnnotationStroke> dot{strokeOf(0xFFFFFFFFu, {{500, 500}}, 20)};
  const QImage small = painted(StrokeLook::Annotation, dot);
  EXPECT_EQ(small.pixel(100, 100), qRgb(255, 255, 255));
  EXPECT_EQ(small.pixel(105, 100), qRgb(0, 0, 0)) << "radius 3 whatever the width";
  const QImage wide = painted(StrokeLook::Whiteboard, dot);
  EXPECT_EQ(wide.pixel(108, 100), qRgb(255, 255, 255)) << "diameter as wide as the pen";
  EXPECT_EQ(wide.pixel(112, 100), qRgb(0, 0, 0));
}

TEST(StrokePainterTest, ALineIsRedrawnWhenItGrowsOrTheSurfaceChangesSize) {
  QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
  StrokePainter painter(StrokeLook::Annotation);
  AnnotationStroke s = strokeOf(0xFFFFFFFFu, {{100, 100}, {500, 100}});
  const auto draw = [&](QSize size) {
    image.fill(Qt::black);
    QPainter p(&image);
    painter.paint(p, {s}, size, 0);
  };
  draw({200, 200});
  EXPECT_EQ(image.pixel(150, 20), qRgb(0, 0, 0));
  s.points.append({900, 100});
  draw({200, 200});
  EXPECT_EQ(image.pixel(150, 20), qRgb(255, 255, 255)) << "the grown stroke";
  draw({100, 100});
  EXPECT_EQ(image.pixel(75, 10), qRgb(255, 255, 255)) << "scaled to the new size";
  EXPECT_EQ(image.pixel(150, 20), qRgb(0, 0, 0));
}

TEST(PointerPainterTest, RingsGrowFromEightToFortyEightAndPointerColoursFollowTheirOrder) {
  EXPECT_DOUBLE_EQ(ringRadius(0), 8);
  EXPECT_DOUBLE_EQ(ringRadius(450), 28);
  EXPECT_DOUBLE_EQ(ringRadius(900), 48);
  EXPECT_EQ(pointerColour(0), QColor(0x58, 0x65, 0xF2));
  EXPECT_EQ(pointerColour(1), QColor(0xF0, 0xB2, 0x32));
  EXPECT_EQ(pointerColour(5), pointerColour(1));
}

}  // namespace
