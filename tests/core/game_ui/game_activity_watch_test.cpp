/*
 * Checks that a watch on one voice channel signals a single time, when a game ends there after the
 * watch was made. The fixture feeds start and stop events into the voice session the way the
 * gateway would, and the session counts the games that ended. Rises of that counter from before
 * the watch, or from another channel, must not set it off.
 */
#include "core/game_ui/game_activity_watch.h"

#include "core/realtime/gw_event.h"
#include "core/voice_session/voice_test_env.h"

#include <QSignalSpy>

using namespace tavrune;

namespace {

class GameActivityWatchTest : public tavrune::testing::VoiceEnv {
 protected:
  void gameStarts(const QString& channel) {
    voice->onGatewayEvent(GwEvent{QStringLiteral("ACTIVITY"), QString(), channel,
                                  QJsonObject{{"action", "start"}, {"type", "game"}, {"gameKey", "chess#1"}, {"host", "bob"}}});
    settle();
  }
  void gameStops(const QString& channel) {
    voice->onGatewayEvent(GwEvent{QStringLiteral("ACTIVITY"), QString(), channel,
                                  QJsonObject{{"action", "stop"}, {"type", "game"}}});
    settle();
  }
  void playAndStop(const QString& channel) {
    gameStarts(channel);
    gameStops(channel);
  }
};

TEST_F(GameActivityWatchTest, ActsOnceOnTheFirstRiseAfterItsStart) {
  joinVc1();
  // These three games end before the watch exists, so it has to begin from a count of 3 and not
  // from 0.
  for (int i = 0; i < 3; ++i) playAndStop(QStringLiteral("vc1"));
  ASSERT_EQ(voice->gameEndedCount(), 3);
  GameActivityWatch watch(*voice, QStringLiteral("vc1"));
  QSignalSpy ended(&watch, &GameActivityWatch::ended);
  gameStarts(QStringLiteral("vc1"));  // a change that leaves the counter at 3
  EXPECT_EQ(ended.count(), 0);
  gameStops(QStringLiteral("vc1"));
  EXPECT_EQ(ended.count(), 1);
  // Two stops in a row: still one.
  playAndStop(QStringLiteral("vc1"));
  EXPECT_EQ(ended.count(), 1);
  EXPECT_TRUE(watch.fired());
}

TEST_F(GameActivityWatchTest, RisesInAnotherChannelArePassedOver) {
  joinVc1();
  GameActivityWatch watch(*voice, QStringLiteral("vc1"));
  QSignalSpy ended(&watch, &GameActivityWatch::ended);
  // The session moves to vc2 while the watch stays bound to vc1. The counter belongs to the
  // session and still rises there.
  tavrune::testing::await(joinChannel(QStringLiteral("vc2")));
  settle();
  playAndStop(QStringLiteral("vc2"));
  ASSERT_EQ(voice->gameEndedCount(), 1);
  EXPECT_EQ(ended.count(), 0);
  // Back in the watched channel, a later stop acts.
  joinVc1();
  settle();
  // Coming back must not replay the rise from vc2: it was passed over, not saved for later.
  EXPECT_EQ(ended.count(), 0);
  playAndStop(QStringLiteral("vc1"));
  EXPECT_EQ(ended.count(), 1);
}

}  // namespace
