// The stand-in's answer duel: its rules refuse what a player may not do and
// show each viewer only its share, and with stand-in players one account
// plays a whole game in the demo service.
#include "core/game_ui/game_controller.h"
#include "core/server/server_config.h"
#include "core/time/clock.h"
#include "demo_data.h"
#include "demo_game_fixture.h"
#include "demo_voice_rooms.h"
#include "support/quiplash_room.h"
#include "support/raw_game_client.h"
#include "support/test_async.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace tavrune::devservice {

namespace {

using testing::QuiplashRoomRules;
using testing::spinUntil;

// The fixed seed gives the same random choices in each run. The test still asks sides() who sits
// where and does not count on a certain draw.
testing::GameRoomEnv quiplashRulesEnv() {
  return testing::GameRoomEnv{QStringLiteral("r"), std::make_shared<QRandomGenerator>(7)};
}

// Takes one duel through answer, vote and reveal, trying the forbidden actions at each stage
// before the allowed one that moves the game on.
TEST(QuiplashRoomRulesTest, IllegalActionsAreRefusedAndChangeNothing) {
  ScopedVirtualClock clock;
  QuiplashRoomRules rules(quiplashRulesEnv());
  rules.apply(QStringLiteral("ann"), QJsonObject{{"op", "join"}});
  rules.apply(QStringLiteral("bo"), QJsonObject{{"op", "join"}});
  // Two players are too few to start; once cy has joined, the same frame is accepted.
  EXPECT_FALSE(rules.apply(QStringLiteral("ann"), QJsonObject{{"op", "start"}}).accepted);
  rules.apply(QStringLiteral("cy"), QJsonObject{{"op", "join"}});
  ASSERT_TRUE(rules.apply(QStringLiteral("ann"), QJsonObject{{"op", "start"}}).accepted);
  // Joins after the start, so dee can watch this duel but is refused an answer, a vote and the
  // step to the next duel.
  rules.apply(QStringLiteral("dee"), QJsonObject{{"op", "join"}});
  ASSERT_EQ(rules.phase(), QStringLiteral("answer"));
  // Duel 0 is ann and bo; cy votes, dee came late.
  const QString tooLong(101, QLatin1Char('x'));
  // Each row breaks one rule of the answer phase: a second start, an answer from someone outside
  // the duel, the wrong duel, a blank text, a number as text, 101 characters, a vote too early, a
  // next before the reveal, an unknown op.
  const struct {
    const char* user;
    QJsonObject frame;
  } refused[] = {
      {"ann", {{"op", "start"}}},
      {"cy", {{"op", "answer"}, {"duel", 0}, {"text", "mine"}}},
      {"dee", {{"op", "answer"}, {"duel", 0}, {"text", "mine"}}},
      {"ann", {{"op", "answer"}, {"duel", 1}, {"text", "mine"}}},
      {"ann", {{"op", "answer"}, {"duel", 0}, {"text", "   "}}},
      {"ann", {{"op", "answer"}, {"duel", 0}, {"text", 5}}},
      {"ann", {{"op", "answer"}, {"duel", 0}, {"text", tooLong}}},
      {"cy", {{"op", "vote"}, {"side", 0}}},
      {"ann", {{"op", "next"}}},
      {"ann", {{"op", "shout"}}},
  };
  for (const auto& r : refused) {
    // Names the frame and the player in a failure, since all the rows share one expectation.
    SCOPED_TRACE(QJsonDocument(r.frame).toJson(QJsonDocument::Compact).toStdString() + " by " + r.user);
    EXPECT_FALSE(rules.apply(QString::fromLatin1(r.user), r.frame).accepted);
  }
  // None of the refused answers may have been stored, so the list is still empty after the whole
  // table.
  EXPECT_TRUE(rules.view(QStringLiteral("cy")).value("answered").toArray().isEmpty());
  // Names are matched without regard to capitals: "ANN" answers for ann, and ann's own answer
  // after it is refused as a second one.
  EXPECT_TRUE(rules.apply(QStringLiteral("ANN"), QJsonObject{{"op", "answer"}, {"duel", 0}, {"text", "llama"}}).accepted);
  EXPECT_FALSE(rules.apply(QStringLiteral("ann"), QJsonObject{{"op", "answer"}, {"duel", 0}, {"text", "again"}}).accepted);
  // Answers stay hidden while they are written.
  EXPECT_EQ(rules.view(QStringLiteral("cy")).value("leftText").toString() +
                rules.view(QStringLiteral("cy")).value("rightText").toString(),
            QString());
  // The second duelist's answer closes the phase and opens the vote without a further action.
  EXPECT_TRUE(rules.apply(QStringLiteral("bo"), QJsonObject{{"op", "answer"}, {"duel", 0}, {"text", "socks"}}).accepted);
  ASSERT_EQ(rules.phase(), QStringLiteral("vote"));
  const QJsonObject voting = rules.view(QStringLiteral("cy"));
  EXPECT_FALSE(voting.value("leftText").toString().isEmpty());
  // Both authors are joined into one string, so a single check shows that neither is given away
  // during the vote.
  EXPECT_EQ(voting.value("leftAuthor").toString() + voting.value("rightAuthor").toString(), QString());
  for (const char* duelist : {"ann", "bo"}) {
    EXPECT_FALSE(rules.apply(QString::fromLatin1(duelist), QJsonObject{{"op", "vote"}, {"side", 0}}).accepted);
  }
  EXPECT_FALSE(rules.apply(QStringLiteral("dee"), QJsonObject{{"op", "vote"}, {"side", 0}}).accepted);
  EXPECT_FALSE(rules.apply(QStringLiteral("cy"), QJsonObject{{"op", "vote"}, {"side", 2}}).accepted);
  // The side has to be a number; the text "0" is refused even though 0 itself is a valid side.
  EXPECT_FALSE(rules.apply(QStringLiteral("cy"), QJsonObject{{"op", "vote"}, {"side", "0"}}).accepted);
  // With ann and bo duelling and dee late, cy is the only voter, so this one vote ends the phase.
  EXPECT_TRUE(rules.apply(QStringLiteral("cy"), QJsonObject{{"op", "vote"}, {"side", 1}}).accepted);
  ASSERT_EQ(rules.phase(), QStringLiteral("reveal"));
  const QJsonObject revealed = rules.view(QStringLiteral("cy"));
  EXPECT_EQ(revealed.value("myVote").toInt(), 1);
  // The vote belongs to the viewer: cy sees 1 and ann, who did not vote, sees -1.
  EXPECT_EQ(rules.view(QStringLiteral("ann")).value("myVote").toInt(), -1);
  // Side 1 is the right one, so the vote for it must show up with the right author, the right
  // count and that author's score.
  EXPECT_EQ(revealed.value("rightAuthor").toString(), rules.sides().at(1));
  EXPECT_EQ(revealed.value("rightVotes").toInt(), 1);
  // One vote is no sweep.
  EXPECT_FALSE(revealed.value("unanimous").toBool());
  EXPECT_EQ(revealed.value("scores").toObject().value(rules.sides().at(1)).toInt(), QuiplashRoomRules::kVotePoints);
  EXPECT_FALSE(rules.apply(QStringLiteral("dee"), QJsonObject{{"op", "next"}}).accepted);
  EXPECT_TRUE(rules.apply(QStringLiteral("cy"), QJsonObject{{"op", "next"}}).accepted);
  EXPECT_EQ(rules.view(QStringLiteral("cy")).value("duel").toInt(), 1);
  // The new duel starts without a vote; the 1 from the last one must not be carried over.
  EXPECT_EQ(rules.view(QStringLiteral("cy")).value("myVote").toInt(), -1);
}

// scripts/run with stand-in players: one account and two stand-ins play
// every duel; the stand-ins answer and vote at once.
using DemoQuiplashTest = DemoStandInGameTest;

TEST_F(DemoQuiplashTest, OneAccountPlaysAGameWithTheStandIns) {
  // The activity is set directly, before the client connects with the same channel as its room.
  DemoVoiceRooms::of(service).setActivity("c-lounge", DemoGameActivity{"quiplash#1780000000000", first.username});
  testing::RawGameClient me(QStringLiteral("quiplash"), "c-lounge", first.token);
  me.start();
  ASSERT_TRUE(spinUntil([&] { return me.last().value("joined").toArray().size() == 3; }));
  me.act(QJsonObject{{"op", "start"}});
  // The stand-ins sit first: their duel goes straight to the vote.
  ASSERT_TRUE(spinUntil([&] { return me.last().value("phase").toString() == QLatin1String("vote"); }));
  const int duels = me.last().value("duels").toInt();
  EXPECT_EQ(duels, 3);
  int reveals = 0;
  QString seen;
  // The limit of 40 steps ends the loop if the game does not finish, and the check for "end" below
  // then fails instead of the test hanging.
  for (int step = 0; step < 40 && me.last().value("phase").toString() != QLatin1String("end"); ++step) {
    const QJsonObject s = me.last();
    const QString phase = s.value("phase").toString();
    // A short mark of the state: phase, duel, and the numbers of answers and votes. Duel 1 with
    // two answers and one vote at the reveal gives "reveal121".
    const QString key = phase + QString::number(s.value("duel").toInt()) + QString::number(s.value("answered").toArray().size()) +
                        QString::number(s.value("voted").toArray().size());
    // An unchanged mark means this state was already acted on. The loop waits for the next one, so
    // no action is sent twice.
    if (key == seen) {
      ASSERT_TRUE(spinUntil([&] {
        const QJsonObject n = me.last();
        return n.value("phase").toString() + QString::number(n.value("duel").toInt()) +
                   QString::number(n.value("answered").toArray().size()) +
                   QString::number(n.value("voted").toArray().size()) !=
               seen;
      }));
      continue;
    }
    seen = key;
    const bool duelist = s.value("duelists").toArray().contains(first.username);
    // The state can change through another player's answer, so the account checks that its own is
    // not in yet; a second one would be refused.
    if (phase == QLatin1String("answer") && duelist && !s.value("answered").toArray().contains(first.username)) {
      me.act(QJsonObject{{"op", "answer"}, {"duel", s.value("duel")}, {"text", "A polite llama"}});
    } else if (phase == QLatin1String("vote") && !duelist) {
      EXPECT_FALSE(s.value("leftText").toString().isEmpty());
      EXPECT_TRUE(s.value("leftAuthor").toString().isEmpty());
      me.act(QJsonObject{{"op", "vote"}, {"side", 0}});
    } else if (phase == QLatin1String("reveal")) {
      // Counted once for each duel, since the mark above keeps a repeated reveal frame from
      // getting here again.
      ++reveals;
      EXPECT_FALSE(s.value("leftAuthor").toString().isEmpty());
      me.act(QJsonObject{{"op", "next"}});
    }
  }
  EXPECT_EQ(me.last().value("phase").toString(), QStringLiteral("end"));
  // Shows that no duel was skipped on the way to the end.
  EXPECT_EQ(reveals, duels);
}

}  // namespace

}  // namespace tavrune::devservice
