// The stand-in's word duel and quiz rooms as the demo accounts meet them:
// the service keeps the word and the right answers to itself until they are
// due, and each board goes only to its owner.
#include "core/game_ui/game_controller.h"
#include "core/server/server_config.h"
#include "core/time/clock.h"
#include "demo_data.h"
#include "demo_game_fixture.h"
#include "demo_games.h"
#include "demo_voice_rooms.h"
#include "support/raw_game_client.h"
#include "support/test_async.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace tavrune::devservice {

namespace {

using testing::spinUntil;

class DemoWordGamesTest : public DemoGameTest {
 protected:

  // demo and demo2 in the lounge running `game`, started by demo2.
  void play(const char* game) {
    DemoVoiceRooms::of(service).setActivity("c-lounge", DemoGameActivity{QString::fromLatin1(game) + "#1780000000000",
                                                                         first.username});
    a = std::make_unique<testing::RawGameClient>(QString::fromLatin1(game), "c-lounge", first.token);
    b = std::make_unique<testing::RawGameClient>(QString::fromLatin1(game), "c-lounge", second.token);
    a->start();
    b->start();
    ASSERT_TRUE(spinUntil([&] { return a->last().value("joined").toArray().size() == 2; }));
    b->act(QJsonObject{{"op", "start"}});
    ASSERT_TRUE(spinUntil([&] { return a->last().value("phase").toString() != QLatin1String("lobby"); }));
  }

  const DemoAccount second = secondDemoAccount(first);
  std::unique_ptr<testing::RawGameClient> a;
  std::unique_ptr<testing::RawGameClient> b;
};

TEST_F(DemoWordGamesTest, TheDuelsWordShowsOnlyAtTheEnd) {
  play("kelime");
  for (int i = 0; i < 6; ++i) a->act(QJsonObject{{"op", "guess"}, {"w", "zzzzz"}});
  ASSERT_TRUE(spinUntil([&] { return a->last().value("board").toArray().size() == 6; }));
  EXPECT_EQ(a->last().value("revealed").toString(), QString());
  // The other player's state of the sixth guess may arrive a little later.
  EXPECT_TRUE(spinUntil([&] { return b->last().value("counts").toObject().value(first.username).toInt() == 6; }));
  EXPECT_TRUE(b->last().value("board").toArray().isEmpty());
  for (int i = 0; i < 6; ++i) b->act(QJsonObject{{"op", "guess"}, {"w", "zzzzz"}});
  ASSERT_TRUE(spinUntil([&] { return b->last().value("phase").toString() == QLatin1String("end"); }));
  EXPECT_EQ(b->last().value("revealed").toString().size(), 5);
}

TEST_F(DemoWordGamesTest, TheQuizShowsTheRightAnswerOnlyWhenRevealed) {
  play("trivia");
  EXPECT_EQ(a->last().value("phase").toString(), QStringLiteral("question"));
  EXPECT_EQ(a->last().value("correct").toInt(), -1);
  EXPECT_EQ(a->last().value("options").toArray().size(), 4);
  a->act(QJsonObject{{"op", "answer"}, {"round", 1}, {"option", 0}});
  ASSERT_TRUE(spinUntil([&] { return a->last().value("myPick").toInt() == 0; }));
  EXPECT_EQ(b->last().value("myPick").toInt(), -1);
  b->act(QJsonObject{{"op", "answer"}, {"round", 1}, {"option", 1}});
  ASSERT_TRUE(spinUntil([&] { return b->last().value("phase").toString() == QLatin1String("reveal"); }));
  EXPECT_GE(b->last().value("correct").toInt(), 0);
}

}  // namespace

}  // namespace tavrune::devservice
