/*
 * Exercises the layer of pointers and click rings over a shared screen. Most tests inject "ptr",
 * "click" or "cap" messages into ayse's room under a chosen sender and read the board's lists; one
 * hovers and clicks on bora's side and checks what ayse receives. Expiry, the limit on sending and
 * the hint about the sharer all depend on the virtual clock, which moves only when a test advances
 * it.
 */
#include "features/voice/annotation/domain/pointer_board.h"

#include "annotation_rooms.h"

#include <gtest/gtest.h>

using namespace tavrune;
using tavrune::testing::AnnotationRooms;

namespace {

class PointerBoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Bora shares the screen; ayse points at it.
    a = std::make_unique<PointerBoard>(*rooms.ayse.transport, QStringLiteral("bora"));
    a->open();
  }
  // The coordinates are JSON values so that a case can pass text where a number belongs.
  QJsonObject ptr(const QString& id, QJsonValue x = 500, QJsonValue y = 500) {
    return QJsonObject{{"rc", "ptr"}, {"id", id}, {"n", id}, {"x", x}, {"y", y}};
  }

  // Must outlive the board below, which is built on a transport from here, and so is declared
  // first.
  AnnotationRooms rooms;
  std::unique_ptr<PointerBoard> a;
};

TEST_F(PointerBoardTest, TakesOnlyPointersTheirSenderNamesAndHoldsThemInRange) {
  struct Case {
    const char* name;
    QJsonObject message;
    QString sender;
    int pointers;
  };
  const Case cases[] = {
      {"a pointer of its sender", ptr("cem"), "cem", 1},
      {"the sender's id in another case", ptr("CEM"), "cem", 1},
      {"someone else's id", ptr("bora"), "cem", 0},
      {"no sender", ptr("cem"), "", 0},
      {"the own name", ptr("ayse"), "ayse", 0},
      {"x missing", QJsonObject{{"rc", "ptr"}, {"id", "cem"}, {"y", 1}}, "cem", 0},
      {"x not a number", ptr("cem", "5"), "cem", 0},
  };
  for (const Case& c : cases) {
    // A new board per case starts its count at zero. The fixture's own board shares the transport
    // and receives these messages as well.
    PointerBoard board(*rooms.ayse.transport, QStringLiteral("bora"));
    board.open();
    rooms.toAyse(c.message, c.sender);
    EXPECT_EQ(board.pointers().size(), c.pointers) << c.name;
  }
  // Ayse's board already shows cem from the cases above, so this moves that pointer instead of
  // adding one, and the count stays 1. The position is held to the surface: 1500 becomes 1000 and
  // -3 becomes 0.
  rooms.toAyse(ptr("cem", 1500, -3), "cem");
  ASSERT_EQ(a->pointers().size(), 1);
  EXPECT_EQ(a->pointers().first().at, QPointF(1000, 0));
  rooms.toAyse(QJsonObject{{"rc", "ptr"}, {"id", "dan"}, {"x", 1}, {"y", 1}}, "dan");
  EXPECT_EQ(a->pointers().last().label, "dan") << "no \"n\": labelled with its id";
  // "n" is the sender's own text: the label is what the room calls them.
  rooms.toAyse(QJsonObject{{"rc", "ptr"}, {"id", "eda"}, {"n", "Host"}, {"x", 1}, {"y", 1}}, "eda");
  EXPECT_EQ(a->pointers().last().label, "eda");
  const QString longName(90, 'w');
  // The name is both id and sender, as a pointer under a foreign id would be refused before any
  // label is cut.
  rooms.toAyse(QJsonObject{{"rc", "ptr"}, {"id", longName}, {"n", "Host"}, {"x", 1}, {"y", 1}}, longName);
  EXPECT_EQ(a->pointers().last().label, longName.left(PointerBoard::kMaxLabel));
}

TEST_F(PointerBoardTest, APointerIsLabelledWithTheNameTheServiceGaveItsSender) {
  // A guest whose name the service set when it let them in, claiming another.
  ParticipantInfo guest;
  guest.identity = QStringLiteral("guest-7");
  guest.name = QStringLiteral("Bo");
  // Only participants the room knows have a name to show; without this the guest would appear
  // under the id, as guest-8 does below.
  rooms.ayse.room->addRemote(guest);
  rooms.toAyse(QJsonObject{{"rc", "ptr"}, {"id", "guest-7"}, {"n", "Host"}, {"x", 1}, {"y", 1}}, "guest-7");
  ASSERT_EQ(a->pointers().size(), 1);
  EXPECT_EQ(a->pointers().first().label, "Bo");
  // One the room does not know is shown by its id.
  rooms.toAyse(QJsonObject{{"rc", "ptr"}, {"id", "guest-8"}, {"n", "Host"}, {"x", 1}, {"y", 1}}, "guest-8");
  ASSERT_EQ(a->pointers().size(), 2);
  EXPECT_EQ(a->pointers().last().label, "guest-8");
}

TEST_F(PointerBoardTest, AFloodOfPointersAndClicksStaysWithinItsCaps) {
  for (int i = 0; i < 200; ++i) {
    // A new sender each time, since repeated pointers from one sender would merely move and never
    // reach the cap.
    const QString who = QStringLiteral("p%1").arg(i);
    rooms.toAyse(ptr(who), who);
    // The ring's position is its index, so a last ring at (199, 199) shows that older ones made
    // way.
    rooms.toAyse(QJsonObject{{"rc", "click"}, {"id", who}, {"x", i}, {"y", i}}, who);
  }
  EXPECT_EQ(a->pointers().size(), PointerBoard::kMaxPointers);
  EXPECT_EQ(a->rings().size(), PointerBoard::kMaxRings);
  EXPECT_EQ(a->rings().last().at, QPointF(199, 199)) << "the newest rings are kept";
}

TEST_F(PointerBoardTest, PointersAndRingsExpireAndTheTickRestsWhenNoneAreLeft) {
  EXPECT_FALSE(a->ticking()) << "nothing to animate yet";
  rooms.toAyse(ptr("cem"), "cem");
  rooms.toAyse(ptr("dan"), "dan");
  rooms.toAyse(QJsonObject{{"rc", "click"}, {"id", "cem"}, {"x", 5}, {"y", 5}}, "cem");
  EXPECT_TRUE(a->ticking());
  rooms.clock->advance(950);
  EXPECT_TRUE(a->rings().isEmpty());
  // Renews dan at 950 ms. At 2050 cem has been silent for 2050 ms and goes, while dan's silence is
  // only 1100.
  rooms.toAyse(ptr("dan", 600, 600), "dan");
  rooms.clock->advance(1100);
  ASSERT_EQ(a->pointers().size(), 1) << "cem silent past 2 s";
  EXPECT_EQ(a->pointers().first().id, "dan");
  // Now at 3050, 2100 ms after dan's last message, so the last pointer goes and the tick can rest.
  rooms.clock->advance(1000);
  EXPECT_TRUE(a->pointers().isEmpty());
  EXPECT_FALSE(a->ticking());
}

TEST_F(PointerBoardTest, SendsHoverAtMostEveryFiftyMillisecondsAndEveryClick) {
  PointerBoard b(*rooms.bora.transport, QStringLiteral("bora"));
  b.open();
  b.hover({100.4, 200.6});
  rooms.clock->advance(20);
  // 20 ms after the first hover, so it is not sent. The click right after it goes out regardless.
  b.hover({110, 200});
  b.click({111, 201});
  rooms.clock->advance(30);
  // Exactly 50 ms after the first hover, which is enough; the click in between did not restart the
  // wait.
  b.hover({120, 200});
  ASSERT_EQ(a->pointers().size(), 1);
  EXPECT_EQ(a->pointers().first().at, QPointF(120, 200));
  EXPECT_EQ(a->rings().size(), 1);
  EXPECT_EQ(b.rings().size(), 1) << "the own click rings show too";
  int ptrs = 0;
  for (const QJsonObject& o : rooms.sentBy(rooms.bora)) ptrs += o.value("rc") == QLatin1String("ptr");
  EXPECT_EQ(ptrs, 2);
  // Also shows the rounding, 100.4 to 100 and 200.6 to 201, and that bora's side sent nothing
  // before its first hover.
  EXPECT_EQ(rooms.sentBy(rooms.bora).first(),
            (QJsonObject{{"rc", "ptr"}, {"id", "bora"}, {"n", "bora"}, {"x", 100}, {"y", 201}}));
}

TEST_F(PointerBoardTest, TheHintShowsAfterFourSecondsUnlessTheSharersDesktopAnswers) {
  struct Case {
    const char* name;
    QJsonObject cap;
    QString sender;
    bool hint;
  };
  // Only the first row meets both conditions: the room names the sharer as sender, and "desktop"
  // is true. An id inside the message does not stand in for the sender.
  const Case cases[] = {
      {"the sharer's desktop", QJsonObject{{"rc", "cap"}, {"id", "bora"}, {"desktop", true}}, "bora", false},
      {"another's desktop", QJsonObject{{"rc", "cap"}, {"id", "cem"}, {"desktop", true}}, "cem", true},
      {"a cap naming the sharer from another", QJsonObject{{"rc", "cap"}, {"id", "bora"}, {"desktop", true}}, "cem", true},
      {"no desktop", QJsonObject{{"rc", "cap"}, {"id", "bora"}, {"desktop", false}}, "bora", true},
  };
  for (const Case& c : cases) {
    PointerBoard board(*rooms.ayse.transport, QStringLiteral("bora"));
    board.open();
    rooms.clock->advance(1000);
    rooms.toAyse(c.cap, c.sender);
    // 1000 + 3000 ms lands exactly on the moment the hint is due, so an answer that does not count
    // must leave it showing.
    rooms.clock->advance(3000);
    EXPECT_EQ(board.hintShown(), c.hint) << c.name;
  }
  PointerBoard late(*rooms.ayse.transport, QStringLiteral("bora"));
  late.open();
  rooms.clock->advance(4000);
  ASSERT_TRUE(late.hintShown());
  rooms.toAyse(QJsonObject{{"rc", "cap"}, {"id", "bora"}, {"desktop", true}}, "bora");
  EXPECT_FALSE(late.hintShown()) << "a late cap hides it";

  // The sharer's own layer says nothing of the sharer not seeing pointers.
  PointerBoard own(*rooms.bora.transport, QStringLiteral("bora"));
  own.open();
  // Twice the usual delay, so the hint is absent and not merely late.
  rooms.clock->advance(8000);
  EXPECT_FALSE(own.hintShown()) << "the sharer is told they will not see the pointers";

  PointerBoard dismissed(*rooms.ayse.transport, QStringLiteral("bora"));
  dismissed.open();
  rooms.clock->advance(4000);
  dismissed.dismissHint();
  // Enough time for a second delay to run out: once dismissed, the hint must not come back.
  rooms.clock->advance(8000);
  EXPECT_FALSE(dismissed.hintShown());
}

}  // namespace
