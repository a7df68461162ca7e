/*
 * Checks the JSON form of a stroke and the board that holds strokes in memory. The codec tests
 * pass text or hand-built objects to fromJson, along with an optional author and a creation time,
 * and compare the fields that come back or the keys that toJson writes. The board tests feed
 * strokes from one small builder into a fresh board and read the list back after adding, undoing,
 * hit testing or pruning. No room, transport or clock takes part: times are plain numbers.
 */
#include "features/voice/annotation/domain/annotation_board.h"
#include "features/voice/annotation/domain/annotation_stroke.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <limits>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

// Text that does not parse is reported with the text itself, but the test goes on with an empty
// object, so a typo in a table row shows up as its own failure beside whatever the row then gets
// wrong.
QJsonObject parsed(const char* text) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
  return doc.object();
}

// Width, colour and creation time stay at the type's defaults; a test that depends on one of them
// sets it on the returned stroke.
AnnotationStroke stroke(const QString& author, qint64 id, QList<QPointF> points = {{10, 10}}, bool highlight = false,
                        bool continuation = false) {
  AnnotationStroke s;
  s.author = author;
  s.id = id;
  s.points = std::move(points);
  s.highlight = highlight;
  s.continuation = continuation;
  return s;
}

// The fields after `read` are compared only when it is true, so rows that must be refused fill
// them with zeros.
struct ReadCase {
  const char* name;
  const char* json;
  bool read;
  QList<QPointF> points;
  double width;
  quint32 colour;
  qint64 id;
};

TEST(AnnotationStrokeCodec, ReadsWhatIsWellFormedAndRefusesWhatCannotBeAStroke) {
  // The first row spells this colour out as 4294916912, so the table also pins the value of the
  // constant, not just its use as the fallback.
  const quint32 red = AnnotationStroke::kDefaultColour;
  const ReadCase cases[] = {
      {"plain", R"({"c":4294916912,"w":4.0,"i":7,"p":[[1,2],[3,4]]})", true, {{1, 2}, {3, 4}}, 4, red, 7},
      {"width written without a fraction", R"({"w":9,"p":[]})", true, {}, 9, red, 0},
      {"colour above int32", R"({"c":4294967295})", true, {}, 4, 0xFFFFFFFFu, 0},
      {"missing colour is red", R"({"p":[[5,5]]})", true, {{5, 5}}, 4, red, 0},
      {"three numbers and text skipped", R"({"p":[[1,2,3],["1",2],[6,7]]})", true, {{6, 7}}, 4, red, 0},
      {"beyond the surface kept as it is", R"({"p":[[1200,-5]]})", true, {{1200, -5}}, 4, red, 0},
      {"a wild finite point is held in range", R"({"p":[[1e300,-1e300]]})", true, {{2000, -1000}}, 4, red, 0},
      {"width clamped high", R"({"w":100})", true, {}, 64, red, 0},
      {"width clamped low", R"({"w":0.2})", true, {}, 1, red, 0},
      {"large id read exactly", R"({"i":9007199254740993})", true, {}, 4, red, 9007199254740993LL},
      {"colour not a number", R"({"c":"red"})", false, {}, 0, 0, 0},
      {"colour with a fraction", R"({"c":1.5})", false, {}, 0, 0, 0},
      {"colour negative", R"({"c":-1})", false, {}, 0, 0, 0},
      {"colour past 32 bits", R"({"c":4294967296})", false, {}, 0, 0, 0},
      {"width not a number", R"({"w":"4"})", false, {}, 0, 0, 0},
      {"id not a number", R"({"i":"7"})", false, {}, 0, 0, 0},
      {"id with a fraction", R"({"i":1.5})", false, {}, 0, 0, 0},
      {"id past 64 bits", R"({"i":1e300})", false, {}, 0, 0, 0},
      {"points not a list", R"({"p":{"x":1}})", false, {}, 0, 0, 0},
  };
  for (const ReadCase& c : cases) {
    // Without a given author the stroke takes the one in its "u". The 5 is the creation time,
    // which the JSON does not carry, so it must come back unchanged in createdMs.
    const std::optional<AnnotationStroke> s = AnnotationStroke::fromJson(parsed(c.json), std::nullopt, 5);
    ASSERT_EQ(s.has_value(), c.read) << c.name;
    // A stroke that was rightly refused has no fields to read; going on would dereference an empty
    // optional.
    if (!s) continue;
    EXPECT_EQ(s->points, c.points) << c.name;
    EXPECT_EQ(s->width, c.width) << c.name;
    EXPECT_EQ(s->colour, c.colour) << c.name;
    EXPECT_EQ(s->id, c.id) << c.name;
    EXPECT_EQ(s->createdMs, 5) << c.name;
  }
}

TEST(AnnotationStrokeCodec, SkipsAPointThatIsNotFinite) {
  // The parser refuses 1e400 in text; a value that overflows to infinity
  // on the way in is skipped all the same.
  const QJsonArray points{QJsonArray{std::numeric_limits<double>::infinity(), 1}, QJsonArray{6, 7}};
  const std::optional<AnnotationStroke> s = AnnotationStroke::fromJson(QJsonObject{{"p", points}}, std::nullopt, 0);
  ASSERT_TRUE(s);
  // The good point after the bad one survives: a bad point costs only itself, not the stroke or
  // the rest of the list.
  EXPECT_EQ(s->points, (QList<QPointF>{{6, 7}}));
}

TEST(AnnotationStrokeCodec, TakesAtMostSixHundredPointsAndTheGivenAuthor) {
  QJsonArray points;
  // Each point holds its own index, so a last point of (599, 599) shows that the first 600 are
  // kept and the tail is cut.
  for (int i = 0; i < 700; ++i) points.append(QJsonArray{i, i});
  // The payload claims another author than the caller passes. The caller's wins; the claim counts
  // only when no author is given.
  const QJsonObject o{{"u", "mallory"}, {"h", 1}, {"k", 1}, {"p", points}};
  const std::optional<AnnotationStroke> given = AnnotationStroke::fromJson(o, QStringLiteral("ayse"), 0);
  ASSERT_TRUE(given);
  EXPECT_EQ(given->points.size(), 600);
  EXPECT_EQ(given->points.last(), QPointF(599, 599));
  EXPECT_EQ(given->author, "ayse");
  EXPECT_TRUE(given->highlight);
  EXPECT_TRUE(given->continuation);
  EXPECT_EQ(AnnotationStroke::fromJson(o, std::nullopt, 0)->author, "mallory");
  // A "u" of the wrong type leaves the author empty and the stroke readable, unlike a wrong "c",
  // "w" or "i", which refuses the whole stroke.
  EXPECT_EQ(AnnotationStroke::fromJson(QJsonObject{{"u", 5}}, std::nullopt, 0)->author, "");
}

TEST(AnnotationStrokeCodec, WritesRoundedPointsAndOnlyTheKeysThatApply) {
  // The coordinates lie on both sides of a half: 2.5 goes up to 3, 3.49 down to 3, 999.6 up to
  // 1000 and 0.4 down to 0.
  AnnotationStroke pen = stroke(QStringLiteral("ayse"), 12, {{2.5, 3.49}, {999.6, 0.4}});
  pen.width = 9;
  const QJsonObject o = pen.toJson();
  EXPECT_EQ(o.value("c").toInteger(), 4294916912LL);
  EXPECT_EQ(o.value("w").toDouble(), 9.0);
  EXPECT_FALSE(o.contains("h"));
  EXPECT_FALSE(o.contains("k"));
  EXPECT_EQ(o.value("u").toString(), "ayse");
  EXPECT_EQ(o.value("i").toInteger(), 12);
  EXPECT_EQ(o.value("p").toArray(), (QJsonArray{QJsonArray{3, 3}, QJsonArray{1000, 0}}));

  // The opposite corner: both flags set, no author, number 0 and the width left alone. The flags
  // appear as 1, and the other three keys are left out rather than written empty.
  AnnotationStroke mark = stroke(QString(), 0, {}, true, true);
  const QJsonObject m = mark.toJson();
  EXPECT_EQ(m.value("h").toInt(), 1);
  EXPECT_EQ(m.value("k").toInt(), 1);
  EXPECT_FALSE(m.contains("w"));
  EXPECT_FALSE(m.contains("u"));
  EXPECT_FALSE(m.contains("i"));
  // Through text and back, as the room carries it.
  const QJsonObject back = QJsonDocument::fromJson(QJsonDocument(o).toJson()).object();
  // Rounding happens on writing and is not undone, so the reader gets (3, 3) where the writer held
  // (2.5, 3.49).
  EXPECT_EQ(AnnotationStroke::fromJson(back, std::nullopt, 0)->points, (QList<QPointF>{{3, 3}, {1000, 0}}));
}

TEST(AnnotationBoardTest, ReplacesInPlaceAppendsWithoutIdAndDropsTheOldestPastTheCap) {
  AnnotationBoard board;
  board.add(stroke("ayse", 1));
  board.add(stroke("bora", 1));
  // Author and number together identify a stroke. This one matches the first entry, so that entry
  // is replaced where it stands, while bora's stroke, also numbered 1, is untouched.
  board.add(stroke("ayse", 1, {{50, 50}, {60, 60}}));
  ASSERT_EQ(board.size(), 2);
  EXPECT_EQ(board.strokes()[0].points.size(), 2) << "the newer copy takes the older one's place";
  board.add(stroke("ayse", 0));
  board.add(stroke("ayse", 0));
  EXPECT_EQ(board.size(), 4) << "strokes without a number never replace";

  AnnotationBoard full;
  // One more than the cap of 500: adding number 501 pushes out number 1, which leaves number 2 as
  // the oldest.
  for (int i = 1; i <= 501; ++i) full.add(stroke("ayse", i));
  EXPECT_EQ(full.size(), 500);
  EXPECT_EQ(full.strokes().first().id, 2);
  EXPECT_TRUE(full.removeStroke("ayse", 501));
  // Number 2 is on the board, but it is ayse's, so a removal in bora's name finds nothing and
  // reports false.
  EXPECT_FALSE(full.removeStroke("bora", 2));
}

TEST(AnnotationBoardTest, UndoTakesTheLastPenStrokeWithThePiecesItContinues) {
  struct Case {
    const char* name;
    QList<AnnotationStroke> board;
    QList<qint64> left;  // ids left, in order
    bool removed;
  };
  // Boards are listed oldest first. In the fourth row undo starts at 3, sees that it continues
  // something, goes back to 2, which is a head, and stops there, leaving 1. In the fifth it passes
  // over bora's 9 and the highlighter 8 to reach the head 1.
  const Case cases[] = {
      {"one stroke", {stroke("ayse", 1)}, {}, true},
      {"nothing of mine", {stroke("bora", 1)}, {1}, false},
      {"only a highlighter", {stroke("ayse", 1, {{1, 1}}, true)}, {1}, false},
      {"a stroke and its continuation",
       {stroke("ayse", 1), stroke("ayse", 2), stroke("ayse", 3, {{1, 1}}, false, true)},
       {1},
       true},
      {"others and highlighters between the pieces stay",
       {stroke("ayse", 1), stroke("bora", 9), stroke("ayse", 8, {{1, 1}}, true), stroke("ayse", 2, {{1, 1}}, false, true)},
       {9, 8},
       true},
      {"a continuation whose head is gone",
       {stroke("bora", 9), stroke("ayse", 2, {{1, 1}}, false, true)},
       {9},
       true},
  };
  for (const Case& c : cases) {
    AnnotationBoard board;
    for (const AnnotationStroke& s : c.board) board.add(s);
    EXPECT_EQ(board.undoLastBy("ayse"), c.removed) << c.name;
    QList<qint64> left;
    for (const AnnotationStroke& s : board.strokes()) left.append(s.id);
    EXPECT_EQ(left, c.left) << c.name;
  }
}

TEST(AnnotationBoardTest, HitsTheNewestPenStrokeWithinHalfItsWidthAndTwelve) {
  AnnotationBoard board;
  AnnotationStroke line = stroke("ayse", 1, {{100, 100}, {300, 100}});
  // Half of 8 plus 12 gives a reach of 16: 15.9 below the line hits and 16.1 misses. The dot at
  // (500, 500) keeps the default width, where 14 away still hits and 17 does not.
  line.width = 8;
  board.add(line);
  // A newer highlighter mark lying on the line. The query just below it must still find the pen
  // stroke.
  board.add(stroke("bora", 2, {{200, 100}}, true));
  board.add(stroke("bora", 3, {{500, 500}}));
  struct Case {
    QPointF at;
    qint64 hit;  // 0: none
  };
  const Case cases[] = {{{200, 115.9}, 1}, {{200, 116.1}, 0}, {{95, 100}, 1}, {{500, 514}, 3}, {{500, 517}, 0}};
  for (const Case& c : cases) {
    const std::optional<AnnotationStroke> s = board.strokeAt(c.at);
    // Zero can stand for no hit because no stroke on this board is numbered 0.
    EXPECT_EQ(s ? s->id : 0, c.hit) << c.at.x() << "," << c.at.y();
  }
  // Both ends are the same point, so the segment has no length to divide by; the distance is the
  // one to that point, the root of 25 + 25.
  EXPECT_DOUBLE_EQ(distanceToSegment({5, 5}, {0, 0}, {0, 0}), std::sqrt(50.0));
}

TEST(AnnotationBoardTest, PrunesHighlightsAtFiveSeconds) {
  AnnotationBoard board;
  AnnotationStroke mark = stroke("ayse", 1, {{1, 1}}, true);
  // At 5999 the mark is 4999 ms old and stays; at 6000 it is exactly 5000 and goes. The pen stroke
  // beside it has no such limit and is the one left over.
  mark.createdMs = 1000;
  board.add(mark);
  board.add(stroke("ayse", 2));
  EXPECT_FALSE(board.prune(5999));
  EXPECT_TRUE(board.hasLiveHighlight());
  EXPECT_TRUE(board.prune(6000));
  EXPECT_FALSE(board.hasLiveHighlight());
  EXPECT_EQ(board.size(), 1);
}

}  // namespace
