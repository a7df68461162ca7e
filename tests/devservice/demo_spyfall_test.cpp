// The stand-in's spy game as one demo account meets it with the stand-in
// players the demo seats: a whole game, each frame keeping the spy and the
// place to their owners until the end.
#include "core/game_ui/game_controller.h"
#include "core/server/server_config.h"
#include "core/time/clock.h"
#include "demo_data.h"
#include "demo_game_fixture.h"
#include "demo_games.h"
#include "demo_voice_rooms.h"
#include "support/raw_game_client.h"
#include "support/spyfall_room.h"
#include "support/test_async.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace tavrune::devservice {

namespace {

using testing::spinUntil;

using DemoSpyfallTest = DemoStandInGameTest;

TEST_F(DemoSpyfallTest, OneAccountPlaysAWholeGameWithTheStandIns) {
  DemoVoiceRooms::of(service).setActivity("c-lounge", DemoGameActivity{"spyfall#1780000000000", first.username});
  testing::RawGameClient me(QStringLiteral("spyfall"), "c-lounge", first.token);
  me.start();
  ASSERT_TRUE(spinUntil([&] { return me.last().value("joined").toArray().size() == 3; }));
  me.act(QJsonObject{{"op", "start"}});
  ASSERT_TRUE(spinUntil([&] { return me.phase() == QLatin1String("reveal"); }));
  EXPECT_EQ(me.last().value("players").toArray().size(), 3);
  const bool amSpy = me.last().value("isSpy").toBool();
  EXPECT_EQ(me.last().contains("loc"), !amSpy);
  EXPECT_FALSE(me.last().contains("endSpy"));
  EXPECT_FALSE(me.last().contains("endLoc"));
  if (!amSpy) EXPECT_FALSE(me.last().contains("isSpy"));

  clock.clock().advance(testing::SpyfallRoomRules::kRevealMs);
  ASSERT_TRUE(spinUntil([&] { return me.phase() == QLatin1String("question"); }));
  me.act(QJsonObject{{"op", "toVote"}});
  ASSERT_TRUE(spinUntil([&] { return me.phase() == QLatin1String("vote"); }));
  // The stand-ins vote at once, the agents for the spy; the account's vote
  // completes the count.
  const auto* rules = static_cast<testing::SpyfallRoomRules*>(
      DemoGameRooms::of(service).server(QStringLiteral("spyfall"))->rules(QStringLiteral("c-lounge")));
  ASSERT_NE(rules, nullptr);
  EXPECT_EQ(rules->spy() == first.username, amSpy);
  me.act(QJsonObject{{"op", "vote"}, {"t", amSpy ? QStringLiteral("standin1") : rules->spy()}});
  ASSERT_TRUE(spinUntil([&] { return me.phase() == QLatin1String("spyGuess") || me.phase() == QLatin1String("end"); }));
  if (me.phase() == QLatin1String("spyGuess")) {
    ASSERT_TRUE(amSpy) << "a stand-in spy guesses at once";
    me.act(QJsonObject{{"op", "spyGuess"}, {"loc", 0}});
  }
  ASSERT_TRUE(spinUntil([&] { return me.phase() == QLatin1String("end"); }));
  EXPECT_FALSE(me.last().value("endSpy").toString().isEmpty());
  EXPECT_GE(me.last().value("endLoc").toInt(-1), 0);
  EXPECT_TRUE(me.last().value("spyGuessed").toBool());
  EXPECT_EQ(me.last().value("winner").toString() == QLatin1String("agents"),
            !me.last().value("spyGuessRight").toBool());
}

}  // namespace

}  // namespace tavrune::devservice
