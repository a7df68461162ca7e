/*
 * Checks how strokes, click rings and pointers are turned into pixels. Strokes go through
 * StrokePainter in two looks, and the picture it keeps is held against a painting from scratch
 * after each change of the board. Pointers go from a delivered message through a PointerBoard to
 * paintPointers. fillRoundSegments is compared loosely with Qt's round-capped pen, and to within a
 * level or two with nearestCover, a slow distance measure that serves as the rule. Strokes and
 * pointers are placed in thousandths of the surface, segments in units that the image's pixel
 * ratio scales.
 */
#include "core/time/clock.h"
#include "features/voice/annotation/domain/annotation_transport.h"
#include "features/voice/annotation/presentation/pointer_painter.h"
#include "features/voice/annotation/presentation/round_segments.h"
#include "features/voice/annotation/presentation/stroke_painter.h"

#include <QImage>
#include <QPainter>

#include <functional>
#include <random>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

// Points are in thousandths of the surface: (500, 500) on a 200 pixel square is pixel (100, 100).
// The id is 1 each time, so a test with several strokes on one board gives the others their own.
// The stroke's time is left at its default, so the `now` of a painting works as its age.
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

// A new painter for each call means nothing is carried over, which makes the result the reference
// for a painter that keeps its picture. On the black ground a channel reads as colour times
// opacity.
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
  // The fade is (5000 - age) / 1000 held between 0 and 1: 4500 ms gives 0.5, 4900 gives 0.1, and
  // 7000 stays at 0 instead of going negative.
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
  // Half of eighteen is nine rows either side of row 100, so 108 is inside and 111 outside; the
  // stroke's own width of 4 would end near 102.
  EXPECT_EQ(qRed(painted(StrokeLook::Annotation, mark, 0).pixel(100, 111)), 0);
  EXPECT_GT(qRed(painted(StrokeLook::Whiteboard, mark, 60'000).pixel(100, 100)), 200) << "the board keeps marks";
}

TEST(StrokePainterTest, TheAnnotationIgnoresAlphaAndDrawsSmallDotsTheWhiteboardKeepsBoth) {
  const QList<AnnotationStroke> clear{strokeOf(0x00FF0000u, {{100, 500}, {900, 500}})};
  EXPECT_EQ(painted(StrokeLook::Annotation, clear).pixel(100, 100), qRgb(255, 0, 0));
  EXPECT_EQ(painted(StrokeLook::Whiteboard, clear).pixel(100, 100), qRgb(0, 0, 0)) << "alpha 0 is invisible";

  // A single point is a dot. Width 20 means a radius of 10 on the whiteboard, so column 108 is
  // filled and 112 is not, while the annotation look stops at 3, short of 105.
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
  // The image is cleared each time, so a lit pixel comes from this paint, even though the painter
  // itself lives on between the calls. `s` is read by reference and so includes points appended in
  // between.
  const auto draw = [&](QSize size) {
    image.fill(Qt::black);
    QPainter p(&image);
    painter.paint(p, {s}, size, 0);
  };
  draw({200, 200});
  EXPECT_EQ(image.pixel(150, 20), qRgb(0, 0, 0));
  // The new end at 900 is column 180, so column 150 is now on the line, which ended at column 100
  // before. On the 100 pixel surface the same line ends at column 90 of row 10, which covers 75
  // and leaves (150, 20) dark.
  s.points.append({900, 100});
  draw({200, 200});
  EXPECT_EQ(image.pixel(150, 20), qRgb(255, 255, 255)) << "the grown stroke";
  draw({100, 100});
  EXPECT_EQ(image.pixel(75, 10), qRgb(255, 255, 255)) << "scaled to the new size";
  EXPECT_EQ(image.pixel(150, 20), qRgb(0, 0, 0));
}

TEST(PointerPainterTest, RingsGrowFromEightToFortyEightAndPointerColoursFollowTheirOrder) {
  EXPECT_DOUBLE_EQ(ringRadius(0), 8);
  // The radius grows evenly with age, 8 + 40 * age / 900: halfway, at 450 ms, that is 28.
  EXPECT_DOUBLE_EQ(ringRadius(450), 28);
  EXPECT_DOUBLE_EQ(ringRadius(900), 48);
  EXPECT_EQ(pointerColour(0), QColor(0x58, 0x65, 0xF2));
  EXPECT_EQ(pointerColour(1), QColor(0xF0, 0xB2, 0x32));
  // The colours repeat: index 5 comes round to the colour of index 1, as in a cycle of four.
  EXPECT_EQ(pointerColour(5), pointerColour(1));
}

}  // namespace

namespace {

// Pixels of `a` and `b` that differ by more than a little in a channel.
int differingPixels(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      // The worst channel decides. Small differences are let through, since blending by way of a
      // kept picture can round otherwise than blending directly. `b` has to be at least as large
      // as `a`, whose size sets the loops.
      const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
      n += d > 24 ? 1 : 0;
    }
  }
  return n;
}

}  // namespace

// The kept picture never shows what a fresh painting would not: each step
// changes the board one way and is painted by the same painter and by a new one.
TEST(StrokePainterTest, TheKeptPictureFollowsEveryChangeOfTheBoard) {
  AnnotationStroke a = strokeOf(0xFFFF3B30u, {{100, 100}, {400, 150}});
  AnnotationStroke b = strokeOf(0xFF34C759u, {{100, 600}, {800, 650}}, 9);
  b.id = 2;
  AnnotationStroke h = strokeOf(0xFFF0B232u, {{100, 300}, {900, 300}}, 4, true);
  h.id = 3;
  struct Step {
    const char* name;
    std::function<void(QList<AnnotationStroke>&)> change;
    qint64 now;
    bool fullPaint;
  };
  // Each step edits the board the last one left. What is added on top, even more points on the
  // last stroke, can go onto the kept picture. A change below the top, the removal of a visible
  // stroke or a fading mark cannot, as old pixels have to go. Dropping the highlighter at 5000 ms
  // needs no full paint, because at that age it had already left the picture.
  const QList<Step> steps{
      {"first painting", [&](auto& s) { s = {a}; }, 0, true},
      {"the same again", [](auto&) {}, 0, false},
      {"the last stroke grew", [](auto& s) { s[0].points.append({700, 400}); }, 0, false},
      {"a stroke on top", [&](auto& s) { s.append(b); }, 0, false},
      {"a highlighter on top", [&](auto& s) { s.append(h); }, 0, false},
      {"the highlighter fades", [](auto&) {}, 4500, true},
      {"the highlighter is gone", [](auto&) {}, 5000, true},
      {"an older stroke changed colour in place", [](auto& s) { s[0].colour = 0xFF0A84FFu; }, 5000, true},
      {"a gone highlighter leaves the board", [](auto& s) { s.removeLast(); }, 5000, false},
      {"a stroke was undone", [](auto& s) { s.removeLast(); }, 5000, true},
      {"cleared", [](auto& s) { s.clear(); }, 5000, true},
  };
  StrokePainter kept(StrokeLook::Annotation);
  QList<AnnotationStroke> board;
  for (const Step& step : steps) {
    step.change(board);
    QImage reused(200, 200, QImage::Format_ARGB32_Premultiplied);
    reused.fill(Qt::black);
    const int before = kept.fullPaints();
    {
      QPainter p(&reused);
      kept.paint(p, board, reused.size(), step.now);
    }
    EXPECT_EQ(kept.fullPaints() > before, step.fullPaint) << step.name;
    EXPECT_LE(differingPixels(reused, painted(StrokeLook::Annotation, board, step.now)), 6) << step.name;
  }
}

namespace {

// Replaces the network in one direction: what the board publishes is dropped, and deliver() hands
// it a message by emitting the signal, so the board can be read right after the call.
class InboundRoom final : public AnnotationTransport {
 public:
  void publishActivityData(const QJsonObject&) override {}
  QString username() const override { return QStringLiteral("me"); }
  void deliver(const QJsonObject& m) { Q_EMIT activityData(m); }
};

}  // namespace

TEST(PointerPainterTest, ARingIsAnAmberOutlineAtItsRadiusAndAPointerAWhiteEdgedDot) {
  ScopedVirtualClock clock;
  InboundRoom room;
  PointerBoard board(room, QStringLiteral("ayse"));
  board.open();
  // On the 200 by 100 image these land at (50, 50) and (150, 50): 250 and 750 thousandths of the
  // width, 500 of the height.
  room.deliver({{"rc", "click"}, {"id", "bora"}, {"x", 250}, {"y", 500}, {"_from", "bora"}});
  room.deliver({{"rc", "ptr"}, {"id", "bora"}, {"x", 750}, {"y", 500}, {"_from", "bora"}});
  ASSERT_EQ(board.rings().size(), 1);
  QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  {
    QPainter p(&image);
    // The time to paint is passed in as 450 ms after the click, so the ring has grown to radius 28
    // without the clock being advanced.
    paintPointers(p, board, image.size(), board.rings().first().createdMs + 450);
  }
  // The ring at (50, 50), radius 28, half faded: amber on the circle only.
  const QRgb onRing = image.pixel(50 + 28, 50);
  EXPECT_GT(qRed(onRing), 90);
  EXPECT_GT(qGreen(onRing), 60);
  EXPECT_LT(qBlue(onRing), 40);
  EXPECT_EQ(image.pixel(50, 50), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(50 + 20, 50), qRgb(0, 0, 0));
  // The pointer at (150, 50): its colour inside, white on its edge.
  EXPECT_EQ(image.pixel(150, 50), pointerColour(0).rgb());
  EXPECT_EQ(image.pixel(150 - 9, 50), qRgb(255, 255, 255));
}

// Round-ended segments filled straight into the picture cover what the
// raster engine's round-capped pen covers, edges within a pixel's softness.
TEST(RoundSegmentsTest, TheyCoverWhatARoundCappedPenCovers) {
  // A line through many close points on whole units, as strokes arrive: a
  // wave, or with `curl` a spiral that runs over itself.
  const auto wave = [](double step, int points, double curl) {
    QList<QLineF> lines;
    QPointF last;
    for (int j = 0; j < points; ++j) {
      // The curl's radius drops 0.3 a point and a turn takes about 25 points, so turns lie some
      // 7.5 units apart and a 40 wide pen covers them several times; `step` then plays no part.
      // The wave moves step / 2 units across per point before rounding, so step 3 gives uneven
      // hops of 1 and 2.
      const QPointF at = curl > 0 ? QPointF(100 + (curl - j * 0.3) * std::cos(j / 4.0), 100 + (curl - j * 0.3) * std::sin(j / 4.0))
                                  : QPointF(10 + std::round(j * step * 0.5), std::round(100 + 40 * std::sin(j / 9.0)));
      if (j > 0) lines.append(QLineF(last, at));
      last = at;
    }
    return lines;
  };
  struct Case {
    const char* name;
    QList<QLineF> segments;
    double width;
    qreal ratio;
  };
  const QList<Case> cases{
      {"a thin line", {QLineF(10, 10, 150, 90)}, 2, 1},
      {"a bend", {QLineF(20, 150, 100, 40), QLineF(100, 40, 180, 160)}, 9, 1},
      {"a wide zigzag at ratio 2", {QLineF(10, 20, 60, 80), QLineF(60, 80, 110, 20), QLineF(110, 20, 160, 80)}, 18, 2},
      {"a dot", {QLineF(100, 100, 100, 100)}, 6, 1},
      {"off the edge", {QLineF(-30, 50, 120, 250)}, 4, 1},
      {"a dense wave", wave(4, 100, 0), 4, 1},
      {"a wide pen on a tight curl", wave(0.5, 60, 30), 40, 1},
      {"a dense wave at ratio 2", wave(3, 100, 0), 7, 2},
  };
  for (const Case& c : cases) {
    QImage ours(QSize(200, 200) * c.ratio, QImage::Format_ARGB32_Premultiplied);
    ours.setDevicePixelRatio(c.ratio);
    ours.fill(qRgb(20, 20, 20));
    QImage theirs = ours.copy();
    fillRoundSegments(ours, c.segments, c.width, 0xFF34C759u);
    {
      QPainter p(&theirs);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QPen(QColor(0x34, 0xC7, 0x59), c.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      // A line of no length is drawn as a filled circle of half the width, the shape its round
      // caps would make, rather than left to how the pen treats such a line.
      if (c.segments.first().length() == 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x34, 0xC7, 0x59));
        p.drawEllipse(c.segments.first().p1(), c.width / 2, c.width / 2);
      } else {
        p.drawLines(c.segments.constData(), int(c.segments.size()));
      }
    }
    int painted = 0;
    int apart = 0;
    for (int y = 0; y < ours.height(); ++y) {
      for (int x = 0; x < ours.width(); ++x) {
        const QRgb a = ours.pixel(x, y);
        const QRgb b = theirs.pixel(x, y);
        // Green alone is compared: it goes from 20 on the ground to 199 under the full colour.
        // Above 40 counts as painted, about a ninth of full cover, and a gap over 72 is two fifths
        // of it, so modest differences in edge softness do not count.
        painted += qGreen(b) > 40 ? 1 : 0;
        apart += std::abs(qGreen(a) - qGreen(b)) > 72 ? 1 : 0;
      }
    }
    ASSERT_GT(painted, 0) << c.name;
    EXPECT_LE(apart, painted / 50 + 2) << c.name << ": " << apart << " of " << painted;
  }
}

namespace {

// How much of `pixel` the round-ended segments cover, 0..255, from its
// distance to the nearest of them, measured one by one.
int nearestCover(const QList<QLineF>& segments, double width, QPoint pixel, qreal ratio) {
  // The edge is softened over one pixel, centred on the true outline. Width 4 at ratio 1 gives a
  // reach of 2.5: a pixel centre 1.5 away is full at 255, one 2 away gets 128, one 2.5 away
  // nothing.
  const double reach = width / 2 * ratio + 0.5;
  const QPointF p(pixel.x() + 0.5, pixel.y() + 0.5);
  double nearest = 1e18;
  for (const QLineF& s : segments) {
    const QPointF a = s.p1() * ratio, d = (s.p2() - s.p1()) * ratio;
    const double length2 = QPointF::dotProduct(d, d);
    // Clamping to the segment's ends is what makes the ends round. A segment of no length takes t
    // = 0, which avoids dividing by zero and leaves a dot.
    const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / length2, 0.0, 1.0) : 0.0;
    const QPointF q = p - a - t * d;
    // Squares are compared, so one root at the end is enough. With no segments the huge start
    // value stays and the cover is 0.
    nearest = std::min(nearest, QPointF::dotProduct(q, q));
  }
  const double inside = reach - std::sqrt(nearest);
  return inside <= 0 ? 0 : inside >= 1 ? 255 : int(inside * 255 + 0.5);
}

}  // namespace

// A fill covers each pixel by its distance to the nearest segment, however
// the segments crowd, turn or run over each other: white on a clear picture
// leaves that cover as the alpha.
TEST(RoundSegmentsTest, EachPixelIsCoveredByItsNearestSegment) {
  const auto cover = nearestCover;
  const auto path = [](std::initializer_list<QPointF> points) {
    QList<QLineF> lines;
    for (auto it = points.begin(); it + 1 != points.end(); ++it) lines.append(QLineF(*it, *(it + 1)));
    return lines;
  };
  QList<QLineF> curl;
  QList<QLineF> wave;
  for (int j = 1; j < 120; ++j) {
    const auto at = [](int k, double r) { return QPointF(60 + (r - k * 0.2) * std::cos(k / 3.0), 60 + (r - k * 0.2) * std::sin(k / 3.0)); };
    curl.append(QLineF(at(j - 1, 30), at(j, 30)));
    const auto on = [](int k) { return QPointF(5 + std::round(k * 0.9), std::round(60 + 30 * std::sin(k / 7.0))); };
    wave.append(QLineF(on(j - 1), on(j)));
  }
  struct Case {
    const char* name;
    QList<QLineF> segments;
    double width;
    qreal ratio;
  };
  // The two short pieces are about 11.3 and 9.4 units long, 22.6 and 18.8 pixels at ratio 2, while
  // their pen reaches 28.9 pixels, so each lies largely under the other's round end. The hairpin
  // comes back 4 units from its start under a 6 wide pen, so both arms cover some of the same
  // pixels.
  const QList<Case> cases{
      {"a dense wave of whole units", wave, 4, 1},
      {"the wave with a wide pen", wave, 30, 1},
      {"a curl over itself", curl, 9, 2},
      {"short pieces turning sharply", path({{20, 20}, {26, 21}, {24, 27}, {31, 25}, {29, 33}, {40, 30}}), 24, 1},
      {"two pieces shorter than a wide pen's reach", path({{70.21, 61.39}, {60.14, 56.30}, {54.46, 63.77}}), 28.36, 2},
      {"a hairpin", path({{20, 60}, {100, 62}, {20, 64}}), 6, 1},
      {"a piece, a dot and a piece apart", {QLineF(10, 10, 60, 40), QLineF(70, 70, 70, 70), QLineF(80, 20, 110, 90)}, 5, 1.5},
  };
  for (const Case& c : cases) {
    QImage image(QSize(120, 120) * c.ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(c.ratio);
    image.fill(Qt::transparent);
    fillRoundSegments(image, c.segments, c.width, 0xFFFFFFFFu);
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        wrong += std::abs(qAlpha(image.pixel(x, y)) - cover(c.segments, c.width, {x, y}, c.ratio)) > 1 ? 1 : 0;
      }
    }
    EXPECT_EQ(wrong, 0) << c.name;
  }
}

// A fill keeps nothing of the one before it: a thin line after a wide one
// over the same place, and after one far off in a larger picture, comes out
// as the thin line alone.
TEST(RoundSegmentsTest, EachFillStartsFromNothing) {
  const QList<QLineF> thin{QLineF(20, 100, 180, 110), QLineF(180, 110, 60, 170)};
  const auto fresh = [](QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
  };
  QImage alone = fresh({200, 200});
  fillRoundSegments(alone, thin, 2, 0xFF0A84FFu);
  struct Before {
    const char* name;
    QSize size;
    QList<QLineF> segments;
    double width;
  };
  // Two ways for leftovers to show: wider cover over the very pixels of the thin line, and a
  // larger picture filled before a smaller one.
  const QList<Before> befores{
      {"a wide line over it", {200, 200}, thin, 30},
      {"a line elsewhere in a larger picture", {640, 480}, {QLineF(300, 20, 620, 460)}, 12},
  };
  for (const Before& b : befores) {
    QImage first = fresh(b.size);
    fillRoundSegments(first, b.segments, b.width, 0xFFFF3B30u);
    QImage after = fresh({200, 200});
    fillRoundSegments(after, thin, 2, 0xFF0A84FFu);
    EXPECT_EQ(after, alone) << b.name;
  }
}

// Over an opaque picture each pixel becomes the colour and what was there,
// mixed by its cover: the soft edge of a coloured line on a coloured ground.
TEST(RoundSegmentsTest, OverAPictureEachPixelMixesTheColourByItsCover) {
  QList<QLineF> wave;
  for (int j = 1; j < 90; ++j) {
    const auto on = [](int k) { return QPointF(5 + std::round(k * 1.2), std::round(60 + 25 * std::sin(k / 6.0))); };
    wave.append(QLineF(on(j - 1), on(j)));
  }
  struct Case {
    const char* name;
    QList<QLineF> segments;
    double width;
    qreal ratio;
    QRgb colour;
  };
  const QList<Case> cases{
      {"a thin wave", wave, 4, 1, 0xFFFF3B30u},
      {"a wide bend at ratio 2", {QLineF(10, 100, 60, 20), QLineF(60, 20, 110, 90)}, 13, 2, 0xFF34C759u},
  };
  const QRgb ground = qRgb(40, 90, 200);
  for (const Case& c : cases) {
    QImage image(QSize(120, 120) * c.ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(c.ratio);
    image.fill(ground);
    fillRoundSegments(image, c.segments, c.width, c.colour);
    int wrong = 0;
    int soft = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const int k = nearestCover(c.segments, c.width, {x, y}, c.ratio);
        soft += k > 0 && k < 255 ? 1 : 0;
        // With k = 128, red going from 40 to 255 gives (255 * 128 + 40 * 127) / 255, about 148.
        // The result stays unrounded; the bound of 2 below leaves room for rounding both the cover
        // and the mix.
        const auto mixed = [&](int from, int to) { return (to * k + from * (255 - k)) / 255.0; };
        const QRgb p = image.pixel(x, y);
        const double apart = std::max({std::abs(qRed(p) - mixed(qRed(ground), qRed(c.colour))),
                                       std::abs(qGreen(p) - mixed(qGreen(ground), qGreen(c.colour))),
                                       std::abs(qBlue(p) - mixed(qBlue(ground), qBlue(c.colour)))});
        wrong += apart > 2 ? 1 : 0;
      }
    }
    ASSERT_GT(soft, 100) << c.name << ": the edge is what this looks at";
    EXPECT_EQ(wrong, 0) << c.name;
  }
}

// Random lines, long and short, dots among them, thin and wide pens, at the
// pixel ratios screens have and far out on a large picture, where a measure
// kept to float precision would drift: still each pixel within one level of
// its cover by the nearest segment.
TEST(RoundSegmentsTest, RandomLinesAreCoveredByTheirNearestSegments) {
  // The fixed seed repeats the same lines in each run of a build, but the standard leaves the
  // distribution's algorithm open, so another library may draw others. The cases share the
  // generator, so a new draw or case shifts those that follow.
  std::mt19937 random(20240611);
  const auto uniform = [&](double from, double to) { return std::uniform_real_distribution<double>(from, to)(random); };
  struct Case {
    const char* name;
    QSize size;
    qreal ratio;
    double minWidth, maxWidth;
    double minStep, maxStep;
    int segments;
  };
  const QList<Case> cases{
      {"short steps, a thin pen", {160, 120}, 1, 1, 6, 0.5, 6, 80},
      {"short steps at ratio 1.5", {160, 120}, 1.5, 2, 12, 0.5, 8, 60},
      {"long strokes across a large picture at ratio 2", {1000, 700}, 2, 1, 9, 200, 1000, 6},
      {"wide pens, mixed steps", {200, 160}, 1, 20, 64, 0, 60, 20},
  };
  for (const Case& c : cases) {
    QList<QLineF> segments;
    QPointF at(uniform(0, c.size.width()), uniform(0, c.size.height()));
    for (int i = 0; i < c.segments; ++i) {
      // Now and then a dot, or a jump to start a line elsewhere.
      const double step = i % 9 == 4 ? 0 : uniform(c.minStep, c.maxStep);
      const double angle = uniform(0, 2 * M_PI);
      const QPointF next(std::clamp(at.x() + step * std::cos(angle), -20.0, c.size.width() + 20.0),
                         std::clamp(at.y() + step * std::sin(angle), -20.0, c.size.height() + 20.0));
      segments.append(QLineF(at, next));
      // Segments 4, 13, 22 and so on are dots; after 12, 25 and so on the next line starts
      // elsewhere. The case with 6 segments gets one dot and no jump.
      at = i % 13 == 12 ? QPointF(uniform(0, c.size.width()), uniform(0, c.size.height())) : next;
    }
    const double width = uniform(c.minWidth, c.maxWidth);
    QImage image(c.size * c.ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(c.ratio);
    image.fill(Qt::transparent);
    fillRoundSegments(image, segments, width, 0xFFFFFFFFu);
    int wrong = 0;
    int covered = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const int expected = nearestCover(segments, width, {x, y}, c.ratio);
        covered += expected > 0 ? 1 : 0;
        wrong += std::abs(qAlpha(image.pixel(x, y)) - expected) > 1 ? 1 : 0;
      }
    }
    // Random lines could miss the picture, and blank pixels would agree without proving anything,
    // so enough of them must be covered.
    ASSERT_GT(covered, 200) << c.name;
    EXPECT_EQ(wrong, 0) << c.name << ": " << wrong << " of " << covered;
  }
}
