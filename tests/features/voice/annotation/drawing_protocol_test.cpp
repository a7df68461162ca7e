/*
 * Runs two drawing protocols, ayse's and bora's, against each other over the in-process room and
 * checks what each sends and what ends up on each board. A call on one side reaches the other
 * before it returns, so most checks follow directly; only resends, catch-up windows and fading
 * need the virtual clock moved. Messages from third participants are injected into a room under a
 * chosen sender. The room's record of sent messages keeps growing through a test, so tests note
 * its size first and read from there.
 */
#include "features/voice/annotation/domain/drawing_protocol.h"

#include "annotation_rooms.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tavrune;
using tavrune::testing::AnnotationRooms;

namespace {

class DrawingProtocolTest : public ::testing::Test {
 protected:
  void SetUp() override { openBoth(); }

  // The setup holds the key that marks this surface's messages, whether highlighter marks fade,
  // and the presenter, who is absent in a voice room. Calling this again in the middle of a test
  // swaps both protocols for new ones with empty boards, while the rooms and the clock carry on.
  void openBoth(DrawingProtocol::Setup setup = {QStringLiteral("ann"), true, std::nullopt}) {
    a = std::make_unique<DrawingProtocol>(*rooms.ayse.transport, setup);
    b = std::make_unique<DrawingProtocol>(*rooms.bora.transport, setup);
    a->open();
    b->open();
  }
  // `from` counts all messages of that side, not only strokes; it is a position in the room's
  // record.
  QList<QJsonObject> strokesSentBy(const AnnotationRooms::Side& side, int from = 0) {
    QList<QJsonObject> out;
    for (const QJsonObject& o : rooms.sentBy(side, from)) {
      if (o.value("ann") == QLatin1String("stroke")) out.append(o.value("s").toObject());
    }
    return out;
  }
  // A line of `points` points `step` apart each way (2 apart or more is taken).
  void drawLine(DrawingProtocol& p, QPointF from, int points, double step = 3, double rise = 0) {
    // This already places the first point, so the loop starts at 1 and the line has `points`
    // points in total.
    p.beginStroke(from);
    for (int i = 1; i < points; ++i) p.extendStroke(from + QPointF(step * i, rise * i));
    p.endStroke();
  }

  // Declared before the protocols so that it is destroyed after them: both hold on to transports
  // that live in here.
  AnnotationRooms rooms;
  std::unique_ptr<DrawingProtocol> a;
  std::unique_ptr<DrawingProtocol> b;
};

TEST_F(DrawingProtocolTest, OpeningAsksForStrokesAndAStrokeGrowsWithAResendEverySixtyMilliseconds) {
  EXPECT_EQ(rooms.sentBy(rooms.ayse).first(), (QJsonObject{{"ann", "sync_req"}}));
  // Skips the request sent on opening, so that only this stroke's messages are counted below.
  const int before = int(rooms.ayse.room->sentData().size());
  a->beginStroke({100, 100});
  ASSERT_EQ(strokesSentBy(rooms.ayse, before).size(), 1) << "sent at its start";
  a->extendStroke({101, 101});  // under 2 units: nothing
  EXPECT_EQ(a->board().strokes().first().points.size(), 1);
  rooms.clock->advance(10);
  // The point goes onto the drawer's board at once but is not sent, as only 10 ms have passed
  // since the start went out.
  a->extendStroke({110, 100});
  EXPECT_EQ(strokesSentBy(rooms.ayse, before).size(), 1) << "within 60 ms of the last message";
  rooms.clock->advance(50);
  // Now 10 + 50 ms have passed since the last message. Exactly 60 is enough, and this message also
  // carries the point held back before.
  a->extendStroke({120, 100});
  ASSERT_EQ(strokesSentBy(rooms.ayse, before).size(), 2);
  a->endStroke();
  const QList<QJsonObject> sent = strokesSentBy(rooms.ayse, before);
  ASSERT_EQ(sent.size(), 3) << "sent at its end";
  EXPECT_EQ(sent.last().value("p").toArray().size(), 3);
  // Three messages went out for this stroke, all under one number, so bora's board holds one entry
  // and not three.
  ASSERT_EQ(b->board().size(), 1);
  EXPECT_EQ(b->board().strokes().first().author, "ayse") << "authored by the room's sender";
  EXPECT_EQ(b->board().strokes().first().points.size(), 3) << "the later copy replaced the earlier";
}

TEST_F(DrawingProtocolTest, TheSixHundredAndFirstPointStartsAPieceThatOneUndoTakesBackEverywhere) {
  // A step of 1.42 each way is about 2.008 long, just over the 2 units below which a point is
  // dropped, so all 700 count. The last lies near (993, 993), still inside the surface.
  drawLine(*b, {0, 0}, 700, 1.42, 1.42);
  ASSERT_EQ(a->board().size(), 2);
  // These references point into ayse's board and must not be read after the undo below empties it.
  const AnnotationStroke& first = a->board().strokes()[0];
  const AnnotationStroke& second = a->board().strokes()[1];
  EXPECT_EQ(first.points.size(), 600);
  EXPECT_TRUE(second.continuation);
  EXPECT_EQ(second.author, "bora");
  EXPECT_EQ(second.points.first(), first.points.last()) << "the piece starts at the 600th point";
  // One call takes back both pieces, here and, through the room, on ayse's board.
  EXPECT_TRUE(b->undo());
  EXPECT_TRUE(a->board().isEmpty());
  EXPECT_TRUE(b->board().isEmpty());
  EXPECT_FALSE(b->undo()) << "nothing of bora's left";
}

TEST_F(DrawingProtocolTest, ASyncAnswersOncePerThreeSecondsLeavesOutTheStrokeInProgressAndIsTakenOnlyInItsWindow) {
  drawLine(*b, {10, 10}, 3);
  b->beginStroke({500, 500});  // in progress
  // A second protocol on ayse's transport plays the latecomer. Its opening request reaches bora,
  // whose answer is there before open() returns.
  DrawingProtocol late(*rooms.ayse.transport, {QStringLiteral("ann"), true, std::nullopt});
  late.open();
  ASSERT_EQ(late.board().size(), 1) << "the finished stroke, not the one being drawn";
  EXPECT_EQ(late.board().strokes().first().author, "bora");
  const int before = int(rooms.bora.room->sentData().size());
  rooms.clock->advance(2000);
  rooms.toAyse(QJsonObject{{"ann", "sync_req"}}, QStringLiteral("cem"));
  DrawingProtocol again(*rooms.ayse.transport, {QStringLiteral("ann"), true, std::nullopt});
  // This request reaches bora 2 s after the last answer, inside the 3 s limit, so nothing comes
  // back and the board stays empty.
  again.open();
  int syncs = 0;
  // The comparison adds 1 for each catch-up answer and 0 for anything else bora sent.
  for (const QJsonObject& o : rooms.sentBy(rooms.bora, before)) syncs += o.value("ann") == QLatin1String("sync");
  EXPECT_EQ(syncs, 0) << "answered 2 s ago";
  EXPECT_TRUE(again.board().isEmpty());

  // A sync after the window closed is not taken.
  rooms.clock->advance(16'000);
  EXPECT_FALSE(again.awaitingSync());
  // The stroke's author is also the sender used below, so a mismatch of names cannot be what keeps
  // it off the boards.
  const QJsonArray strokes{QJsonObject{{"u", "cem"}, {"i", 1}, {"p", QJsonArray{QJsonArray{5, 5}}}}};
  rooms.toAyse(QJsonObject{{"ann", "sync"}, {"strokes", strokes}}, QStringLiteral("cem"));
  EXPECT_TRUE(again.board().isEmpty());
  EXPECT_EQ(late.board().size(), 1) << "a sync after the first taken is ignored";
}

TEST_F(DrawingProtocolTest, AFullBoardIsAnsweredInPartsTheMediaServerCarriesAndTakenWhole) {
  for (int i = 0; i < 500; ++i) {
    QJsonArray points;
    // A point such as [400,300] with its comma takes ten characters, so a stroke comes to about 2
    // KB and the full board to about 1 MB, far more than one part holds.
    for (int j = 0; j < 200; ++j) points.append(QJsonArray{j + 400, i + 300});
    const QJsonObject stroke{{"ann", "stroke"}, {"s", QJsonObject{{"i", i + 1}, {"p", points}}}};
    rooms.bora.room->receiveData(QJsonDocument(stroke).toJson(QJsonDocument::Compact), "activity", "cem");
  }
  // Exactly the cap, so none of the strokes has been pushed out before the catch-up is asked for.
  ASSERT_EQ(b->board().size(), 500);
  const int before = int(rooms.bora.room->sentData().size());
  // Bora presents: his answer speaks for cem's strokes too.
  DrawingProtocol late(*rooms.ayse.transport, {QStringLiteral("ann"), true, QStringLiteral("bora")});
  late.open();
  int parts = 0;
  for (qsizetype i = before; i < rooms.bora.room->sentData().size(); ++i) {
    const QByteArray& payload = rooms.bora.room->sentData()[i].payload;
    EXPECT_LE(payload.size(), DrawingProtocol::kSyncPartBytes + 8 * 1024) << "part " << parts;
    ++parts;
  }
  EXPECT_GT(parts, 15);
  EXPECT_EQ(late.board().size(), 500) << "every part taken";
  EXPECT_FALSE(late.awaitingSync()) << "the last part ends the catch-up";
  EXPECT_EQ(late.board().strokes().last().points.size(), 200);
}

TEST_F(DrawingProtocolTest, OnlyTheFirstAnswerersPartsAreTaken) {
  const QJsonArray one{QJsonObject{{"u", "cem"}, {"i", 1}, {"p", QJsonArray{QJsonArray{5, 5}}}}};
  const QJsonArray two{QJsonObject{{"u", "cem"}, {"i", 2}, {"p", QJsonArray{QJsonArray{6, 6}}}}};
  // Dan's stroke bears dan's own name, so only the rule of the first answerer can keep it out.
  const QJsonArray other{QJsonObject{{"u", "dan"}, {"i", 9}, {"p", QJsonArray{QJsonArray{7, 7}}}}};
  rooms.toAyse(QJsonObject{{"ann", "sync"}, {"strokes", one}, {"more", true}}, "cem");
  // This answer has no "more". Were it taken, it would also end the wait, which the next check
  // would catch.
  rooms.toAyse(QJsonObject{{"ann", "sync"}, {"strokes", other}}, "dan");
  EXPECT_TRUE(a->awaitingSync());
  rooms.toAyse(QJsonObject{{"ann", "sync"}, {"strokes", two}}, "cem");
  EXPECT_FALSE(a->awaitingSync());
  rooms.toAyse(QJsonObject{{"ann", "sync"}, {"strokes", other}}, "dan");
  ASSERT_EQ(a->board().size(), 2);
  EXPECT_EQ(a->board().strokes()[0].id, 1);
  EXPECT_EQ(a->board().strokes()[1].id, 2);
}

// A catch-up carries each stroke's author in its own "u": only the room's
// word for who sent it counts, so nobody plants strokes under another name.
TEST_F(DrawingProtocolTest, ACatchUpPlantsNoStrokeUnderAnotherName) {
  const auto stroke = [](const char* author, qint64 id) {
    return QJsonObject{{"u", author}, {"i", id}, {"p", QJsonArray{QJsonArray{5, 5}}}};
  };
  // Cem's strokes stand first and last, so the result 1, 4 shows that foreign ones are skipped
  // singly and do not end the reading.
  const QJsonArray mixed{stroke("cem", 1), stroke("ayse", 2), stroke("dan", 3), stroke("cem", 4)};
  // Voice room: the first answer is taken, but only its sender's strokes.
  rooms.toAyse(QJsonObject{{"ann", "sync"}, {"strokes", mixed}}, "cem");
  QList<qint64> taken;
  for (const AnnotationStroke& s : a->board().strokes()) {
    EXPECT_EQ(s.author, "cem");
    taken.append(s.id);
  }
  EXPECT_EQ(taken, (QList<qint64>{1, 4}));

  // Over a presented screen only the presenter's answer is believed, with
  // the authors it names.
  openBoth({QStringLiteral("ann"), true, QStringLiteral("dan")});
  rooms.toAyse(QJsonObject{{"ann", "sync"}, {"strokes", mixed}}, "cem");
  EXPECT_TRUE(a->board().isEmpty()) << "an answer from someone who is not presenting";
  // A refused answer must not use up the catch-up; otherwise the presenter's, which comes next,
  // would be ignored.
  EXPECT_TRUE(a->awaitingSync());
  rooms.toAyse(QJsonObject{{"ann", "sync"}, {"strokes", mixed}}, "dan");
  EXPECT_EQ(a->board().size(), 4);
  EXPECT_FALSE(a->awaitingSync());
}

// A catch-up of a full board is over a hundred parts: the surface repaints
// once it is whole, or, when its last part never comes, once its window ends.
TEST_F(DrawingProtocolTest, ACatchUpIsAnnouncedOnceWholeOrAtTheEndOfItsWindow) {
  const auto part = [](qint64 id, bool more) {
    QJsonObject o{{"ann", "sync"}, {"strokes", QJsonArray{QJsonObject{{"u", "cem"}, {"i", id}, {"p", QJsonArray{QJsonArray{5, 5}}}}}}};
    // Only the final part lacks the key, and its absence is what tells the receiver that the
    // answer is whole.
    if (more) o.insert("more", true);
    return o;
  };
  // Attached after opening, so signals from the setup are not counted.
  QSignalSpy changes(a.get(), &DrawingProtocol::changed);
  rooms.toAyse(part(1, true), "cem");
  rooms.toAyse(part(2, true), "cem");
  // Parts go onto the board as they arrive; only the announcement waits.
  EXPECT_EQ(a->board().size(), 2);
  EXPECT_EQ(changes.size(), 0) << "announced before the answer was whole";
  rooms.toAyse(part(3, false), "cem");
  EXPECT_EQ(a->board().size(), 3);
  EXPECT_EQ(changes.size(), 1);

  QSignalSpy unfinished(b.get(), &DrawingProtocol::changed);
  rooms.bora.room->receiveData(QJsonDocument(part(4, true)).toJson(QJsonDocument::Compact), "activity", "cem");
  EXPECT_EQ(unfinished.size(), 0);
  // The clock has not moved since bora's side opened, so this step brings it exactly to the end of
  // the window.
  rooms.clock->advance(DrawingProtocol::kSyncWindowMs);
  EXPECT_FALSE(b->awaitingSync());
  EXPECT_EQ(unfinished.size(), 1) << "the parts taken were never shown";
  EXPECT_EQ(b->board().size(), 1);
}

TEST_F(DrawingProtocolTest, ClearAndEraseFollowWhoMayDoThemOnTheSurface) {
  struct Case {
    const char* name;
    std::optional<QString> presenter;
    // What ayse's clear leaves on bora's board, and bora's on ayse's.
    QStringList leftAtBoraAfterAysesClear;
    QStringList leftAtAyseAfterBorasClear;
  };
  const Case cases[] = {
      {"voice room: a clear takes only one's own", std::nullopt, {"bora"}, {"ayse"}},
      {"meeting: the presenter's clear empties the screen", QStringLiteral("ayse"), {}, {"ayse"}},
      {"meeting: a viewer's clear takes only their own", QStringLiteral("bora"), {"bora"}, {}},
  };
  const auto authors = [](const DrawingProtocol& p) {
    QStringList found;
    for (const AnnotationStroke& stroke : p.board().strokes()) found.append(stroke.author);
    return found;
  };
  for (const Case& c : cases) {
    // Each part of a case starts from fresh protocols, so what an earlier clear or erase left
    // behind cannot colour the next check.
    openBoth({QStringLiteral("ann"), true, c.presenter});
    drawLine(*a, {10, 10}, 3);
    drawLine(*b, {10, 500}, 3);
    a->clearAll();
    // Whoever clears sees an empty board in all three cases; the presenter matters only for what
    // the other side loses.
    EXPECT_TRUE(a->board().isEmpty()) << c.name;
    EXPECT_EQ(authors(*b), c.leftAtBoraAfterAysesClear) << c.name;

    openBoth({QStringLiteral("ann"), true, c.presenter});
    drawLine(*a, {10, 10}, 3);
    drawLine(*b, {10, 500}, 3);
    b->clearAll();
    EXPECT_EQ(authors(*a), c.leftAtAyseAfterBorasClear) << c.name;

    // An erase of another's stroke goes from the eraser's screen alone,
    // the presenter's too; of one's own, from every screen.
    openBoth({QStringLiteral("ann"), true, c.presenter});
    drawLine(*a, {10, 10}, 3);
    drawLine(*b, {10, 500}, 3);
    // (13, 500) is the middle point of bora's line. The two lines lie 490 apart, so an erase at
    // one cannot touch the other.
    a->eraseAt({13, 500});
    EXPECT_EQ(authors(*a), QStringList{"ayse"}) << c.name;
    EXPECT_EQ(authors(*b), (QStringList{"ayse", "bora"})) << c.name;
    a->eraseAt({13, 10});
    EXPECT_EQ(authors(*b), QStringList{"bora"}) << c.name;
  }
}

TEST_F(DrawingProtocolTest, AnEraseOfAnothersStrokeLeavesTheErasersOwnStrokeOfTheSameNumber) {
  // Both surfaces opened in the same millisecond number their strokes alike.
  drawLine(*a, {10, 10}, 3);
  drawLine(*b, {10, 500}, 3);
  // The rest of the test proves something only if the numbers do collide.
  ASSERT_EQ(a->board().strokes()[0].id, a->board().strokes()[1].id);
  // Bora erases ayse's stroke. If this went out as a number under bora's name, ayse's side would
  // take it for bora's own stroke of that number and remove the wrong one.
  b->eraseAt({13, 10});
  EXPECT_EQ(b->board().size(), 1) << "gone from bora's screen";
  ASSERT_EQ(a->board().size(), 2) << "ayse keeps hers, and bora's stroke of that number stays too";
  b->eraseAt({13, 500});
  EXPECT_EQ(a->board().size(), 1) << "bora's erase of her own stroke reaches ayse";
  EXPECT_EQ(a->board().strokes().first().author, "ayse");
}

TEST_F(DrawingProtocolTest, MessagesTheRoomNamesNoSenderForAreDropped) {
  // The payload names an author, but the room names no sender. The claim inside must not fill that
  // gap.
  const QJsonObject s{{"c", 1}, {"u", "bora"}, {"i", 4}, {"p", QJsonArray{QJsonArray{1, 1}}}};
  rooms.toAyse(QJsonObject{{"ann", "stroke"}, {"s", s}}, QString());
  EXPECT_TRUE(a->board().isEmpty());
  // Puts a stroke at stake, so that a clear or undo wrongly accepted would show as an empty board.
  drawLine(*a, {10, 10}, 2);
  rooms.toAyse(QJsonObject{{"ann", "clear"}, {"u", "ayse"}}, QString());
  rooms.toAyse(QJsonObject{{"ann", "undo"}, {"u", "ayse"}}, QString());
  EXPECT_EQ(a->board().size(), 1);
  // Each of these four is wrong in one way: a stroke that is no object, a verb in the wrong case,
  // another surface's key, and a number given as text. The board must keep its single stroke.
  rooms.toAyse(QJsonObject{{"ann", "stroke"}, {"s", "not an object"}}, QStringLiteral("cem"));
  rooms.toAyse(QJsonObject{{"ann", "Clear"}}, QStringLiteral("cem"));
  rooms.toAyse(QJsonObject{{"wb", "clear"}}, QStringLiteral("cem"));
  rooms.toAyse(QJsonObject{{"ann", "erase"}, {"i", "x"}}, QStringLiteral("ayse"));
  EXPECT_EQ(a->board().size(), 1);
}

TEST_F(DrawingProtocolTest, AStrokeInProgressSurvivesWhatTakesItOffTheBoard) {
  // The presenter's clear ends the drag: nothing more of it is drawn or sent.
  openBoth({QStringLiteral("ann"), true, QStringLiteral("bora")});
  a->beginStroke({10, 10});
  // Arrives in the middle of ayse's drag. The two calls after it must do nothing, not start the
  // stroke anew.
  b->clearAll();
  a->extendStroke({100, 100});
  a->endStroke();
  EXPECT_TRUE(a->board().isEmpty());
  EXPECT_FALSE(a->drawing());

  // The 501st stroke pushes the one being drawn off the oldest end.
  a->beginStroke({10, 10});
  // Together with the stroke being drawn that makes 501, and ayse's is the oldest, so it is the
  // one dropped.
  for (int i = 0; i < 500; ++i) {
    rooms.toAyse(QJsonObject{{"ann", "stroke"}, {"s", QJsonObject{{"i", i + 1}, {"p", QJsonArray{}}}}}, "cem");
  }
  // Must not put the stroke back: the board stays at 500, with one of cem's at its front.
  a->extendStroke({100, 100});
  a->endStroke();
  EXPECT_EQ(a->board().size(), 500);
  EXPECT_EQ(a->board().strokes().first().author, "cem");
  a->clearAll();
  openBoth();

  // A highlighter held past five seconds fades on the drawer's screen while
  // drawn, and still goes out whole at the end.
  a->setHighlight(true);
  a->beginStroke({10, 10});
  // Five seconds plus 250 ms, because marks are removed by a tick and not at the very moment they
  // expire.
  rooms.clock->advance(5250);
  EXPECT_TRUE(a->board().isEmpty());
  a->extendStroke({200, 10});
  EXPECT_TRUE(a->board().isEmpty());
  a->endStroke();
  // The first copy had faded on bora's side as well; the message sent at the end brings the mark
  // back with both points, including the one added after it left ayse's board.
  ASSERT_EQ(b->board().size(), 1);
  EXPECT_TRUE(b->board().strokes().first().highlight);
  EXPECT_EQ(b->board().strokes().first().points.size(), 2);
}

TEST_F(DrawingProtocolTest, TheFadeTickRunsOnlyWhileAHighlighterMarkIsOnTheBoard) {
  EXPECT_FALSE(b->fading());
  a->setHighlight(true);
  drawLine(*a, {10, 10}, 2);
  EXPECT_TRUE(b->fading());
  // One millisecond short of the limit, so the mark must still be there; the next 250 ms let the
  // tick find it expired.
  rooms.clock->advance(4999);
  EXPECT_EQ(b->board().size(), 1);
  rooms.clock->advance(250);
  EXPECT_TRUE(b->board().isEmpty());
  EXPECT_FALSE(b->fading());
  EXPECT_FALSE(a->fading());

  // Uses the same transport as `a` but listens to its own key, and its second setting turns fading
  // off.
  DrawingProtocol board(*rooms.ayse.transport, {QStringLiteral("wb"), false, std::nullopt});
  board.open();
  // Even a mark without points goes on the board, which is enough to show whether the tick starts.
  rooms.toAyse(QJsonObject{{"wb", "stroke"}, {"s", QJsonObject{{"h", 1}, {"i", 3}, {"p", QJsonArray{}}}}}, "cem");
  EXPECT_FALSE(board.fading()) << "the whiteboard keeps highlighter marks";
  rooms.clock->advance(6000);
  EXPECT_EQ(board.board().size(), 1);
}

}  // namespace
