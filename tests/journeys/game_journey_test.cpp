// Games with a second account on the stand-in's real wire: the host's stop
// closes the game page on this client, and two accounts queueing for the
// same game meet in one match room that this client leaves once.
#include "journeys/journey_fixture.h"

#include "core/game_slot/channel_game_slot.h"
#include "core/time/clock.h"
#include "core/voice_session/voice_session.h"
#include "demo_games.h"
#include "demo_matchmaking.h"
#include "devservice/demo_client.h"
#include "shared/widgets/full_screen_layer.h"

#include <QDialog>
#include <QPushButton>
#include <QUrlQuery>

namespace {

using tavrune::VoiceSession;
using tavrune::devservice::DemoGameRooms;
using tavrune::devservice::DemoMatches;
using tavrune::devservice::secondDemoAccount;
using tavrune::devservice_tests::DemoHttp;
using tavrune::journeys::JourneyClient;

class GameJourney : public tavrune::journeys::SignedInJourney {
 protected:
  // Picks chess from the voice room's activities and opens its page; the
  // `started`th start the service hears.
  void startChess(int started) {
    ASSERT_TRUE(JourneyClient::openGamePicker()) << "no game picker";
    JourneyClient::clickOn(QStringLiteral("gameTile_chess"));
    ASSERT_TRUE(client.settleReceived("POST", "/voice/activity/start", started)) << "picking chess started nothing";
    ASSERT_EQ(JourneyClient::find(QStringLiteral("snackText")), nullptr) << "the start was refused";
    QWidget* join = JourneyClient::waitFor(QStringLiteral("gameEntryJoin"));
    ASSERT_NE(join, nullptr) << "no card for the picked game";
    JourneyClient::click(join);
    ASSERT_NE(JourneyClient::waitFor(QStringLiteral("boardGamePage")), nullptr) << "the game page did not open";
  }

  // The demo account's friend, signed in elsewhere.
  DemoHttp peer() { return DemoHttp(client.service(), secondDemoAccount(client.account()).token); }
};

}  // namespace

// The friend in the same voice channel starts chess; this client joins the
// game from its card; the friend's stop takes the page off this screen.
TEST_F(GameJourney, TheHostsStopClosesTheGamePageOnTheOtherClient) {
  if (stopped()) return;
  openChannel(QStringLiteral("g-demo"), QStringLiteral("c-lounge"));
  ASSERT_TRUE(JourneyClient::settle([] { return VoiceSession::instance().channelId() == QLatin1String("c-lounge"); }));
  DemoHttp host = peer();
  QUrlQuery lounge;
  lounge.addQueryItem(QStringLiteral("channel"), QStringLiteral("c-lounge"));
  ASSERT_EQ(host.get(QStringLiteral("/livekit/token"), lounge).status, 200);
  ASSERT_EQ(host.post(QStringLiteral("/voice/activity/start"),
                      QJsonObject{{"channel", "c-lounge"}, {"type", "game"}, {"gameKey", "chess#1780000000000"}})
                .status,
            200);
  QWidget* join = JourneyClient::waitFor(QStringLiteral("gameEntryJoin"));
  ASSERT_NE(join, nullptr) << "no chess card on the voice page";
  JourneyClient::click(join);
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("boardGamePage")), nullptr) << "the game page did not open";
  tavrune::testing::GameServer* chess = DemoGameRooms::of(client.service()).server(QStringLiteral("chess"));
  ASSERT_NE(chess, nullptr);
  ASSERT_TRUE(JourneyClient::settle([chess] { return chess->openConnections() == 1; })) << "the page never entered its room";

  ASSERT_EQ(host.post(QStringLiteral("/voice/activity/stop"), QJsonObject{{"channel", "c-lounge"}}).status, 200);
  ASSERT_TRUE(JourneyClient::settle([] { return !tavrune::channelGame().value().has_value(); }))
      << "the stop left the game in the slot";
  EXPECT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("boardGamePage")) == nullptr; }));
  EXPECT_TRUE(JourneyClient::settle([chess] { return chess->openConnections() == 0; }));
  EXPECT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("voiceActivities")) != nullptr; }))
      << "the activities button did not come back";
}

// The signed-in account starts chess in the lounge and switches account: its
// game stops for everyone as its leaving would, its page goes, and the next
// account finds the channel free for a game of its own.
TEST_F(GameJourney, AnAccountSwitchStopsItsGameAndTheNextAccountStartsAnother) {
  if (stopped()) return;
  openChannel(QStringLiteral("g-demo"), QStringLiteral("c-lounge"));
  ASSERT_TRUE(JourneyClient::settle([] { return VoiceSession::instance().channelId() == QLatin1String("c-lounge"); }));
  ASSERT_NO_FATAL_FAILURE(startChess(1));

  JourneyClient::clickOn(QStringLiteral("switch_account"));
  JourneyClient::clickOn(QStringLiteral("confirmOk"));
  ASSERT_TRUE(client.settleReceived("POST", "/voice/activity/stop")) << "the first account's game kept running";
  EXPECT_FALSE(tavrune::channelGame().value().has_value()) << "its page stayed for the next account";
  const tavrune::devservice::DemoAccount second = secondDemoAccount(client.account());
  client.signIn(second);
  EXPECT_EQ(JourneyClient::find(QStringLiteral("boardGamePage")), nullptr);

  openChannel(QStringLiteral("g-demo"), QStringLiteral("c-lounge"));
  ASSERT_TRUE(JourneyClient::settle([] { return VoiceSession::instance().channelId() == QLatin1String("c-lounge"); }));
  ASSERT_NO_FATAL_FAILURE(startChess(2));
  EXPECT_EQ(client.service().last("POST", "/voice/activity/start")->header("authorization"), "Bearer " + second.token);
}

// The game service goes away under an open chess page for 8 s of the
// client's own clock: the page shows it is reconnecting, never the error,
// and once the service is back the room returns with no press on retry.
TEST_F(GameJourney, AGameRoomAwayForEightSecondsComesBackByItself) {
  if (stopped()) return;
  openChannel(QStringLiteral("g-demo"), QStringLiteral("c-lounge"));
  ASSERT_TRUE(JourneyClient::settle([] { return VoiceSession::instance().channelId() == QLatin1String("c-lounge"); }));
  ASSERT_NO_FATAL_FAILURE(startChess(1));
  tavrune::testing::GameServer* chess = DemoGameRooms::of(client.service()).server(QStringLiteral("chess"));
  ASSERT_NE(chess, nullptr);
  ASSERT_TRUE(JourneyClient::settle([chess] { return chess->openConnections() == 1 && chess->statesSentTo(1) > 0; }))
      << "the page never entered its room";
  EXPECT_EQ(JourneyClient::find(QStringLiteral("game_reconnecting")), nullptr);

  const QString path = QStringLiteral("/chess/ws");
  client.service().refuseUpgrades(path, 503);
  const qint64 wentAt = tavrune::Clock::instance().nowMs();
  ASSERT_TRUE(chess->dropLink());
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("game_reconnecting")), nullptr) << "the drop showed no reconnecting state";
  // Away until the client has tried for 8 s by its own clock; a try at
  // 400, 800, 1200, 1600, 2000 and 2400 ms steps makes five by then.
  bool errorShown = false;
  ASSERT_TRUE(JourneyClient::settle(
      [&] {
        errorShown = errorShown || JourneyClient::find(QStringLiteral("gameErrorView")) != nullptr;
        return tavrune::Clock::instance().nowMs() - wentAt >= 8000 && client.service().refusedUpgrades() >= 5;
      },
      30000))
      << "the page stopped trying: " << client.service().refusedUpgrades() << " tries";
  EXPECT_FALSE(errorShown) << "the outage ended in the error";
  EXPECT_NE(JourneyClient::find(QStringLiteral("game_reconnecting")), nullptr) << "the reconnecting state went while away";
  EXPECT_EQ(chess->openConnections(), 0);

  const int connections = chess->connectionCount();
  client.service().refuseUpgrades(path, 0);
  ASSERT_TRUE(JourneyClient::settle([chess, connections] {
    return chess->connectionCount() > connections && chess->openConnections() == 1;
  })) << "the room never came back";
  EXPECT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("game_reconnecting")) == nullptr; }))
      << "the reconnecting state stayed over the room";
  EXPECT_EQ(JourneyClient::find(QStringLiteral("gameErrorView")), nullptr);
  EXPECT_NE(JourneyClient::find(QStringLiteral("boardGamePage")), nullptr) << "the page went with the outage";
  EXPECT_EQ(chess->count(QStringLiteral("join")), 2) << "one join for the first link and one for the one after the outage";
}

// From the rail to "/play": the notice, the queue, and the match page over
// the window; the friend's queue lands in the same room; closing the page
// leaves the match once and goes back to the matchmaking page. A board game
// and the two field games, each with its page.
TEST_F(GameJourney, TwoAccountsQueueingForAGameMeetInOneMatch) {
  if (stopped()) return;
  struct Case {
    const char* game;
    const char* close;
  };
  bool noticeAnswered = false;
  for (const Case& c : {Case{"chess", "boardGameClose"}, Case{"headball", "headballClose"}, Case{"pool", "poolClose"}}) {
    SCOPED_TRACE(c.game);
    const QString game = QString::fromLatin1(c.game);
    if (!JourneyClient::find(QStringLiteral("mm_tile_") + game)) JourneyClient::clickOn(QStringLiteral("rail_play"));
    QWidget* tile = JourneyClient::waitFor(QStringLiteral("mm_tile_") + game);
    ASSERT_NE(tile, nullptr) << "no tile on the matchmaking page";
    JourneyClient::click(tile->findChild<QPushButton*>(QStringLiteral("mm_play")));
    if (!noticeAnswered) {
      auto* notice = JourneyClient::waitFor<QDialog>(QStringLiteral("mmAgeDialog"));
      ASSERT_NE(notice, nullptr) << "the first match asks the notice";
      JourneyClient::click(notice->findChild<QPushButton*>(QStringLiteral("mmAgeDialog_1")));
      noticeAnswered = true;
    }
    ASSERT_NE(JourneyClient::waitFor(QStringLiteral("fullScreenLayer")), nullptr) << "no match page";
    ASSERT_TRUE(JourneyClient::settle([] { return VoiceSession::instance().inMatch(); }));
    const QString room = VoiceSession::instance().channelId();
    EXPECT_TRUE(room.startsWith(QLatin1String("mm:")));

    DemoHttp friendHttp = peer();
    ASSERT_EQ(friendHttp.post(QStringLiteral("/matchmaking/age-confirm"), {}).status, 200);
    const QJsonObject met = friendHttp.post(QStringLiteral("/matchmaking/queue"), QJsonObject{{"game", game}}).object();
    EXPECT_EQ(met.value("room").toString(), room);
    tavrune::testing::GameServer* server = DemoGameRooms::of(client.service()).server(game);
    ASSERT_NE(server, nullptr);
    ASSERT_TRUE(JourneyClient::settle([server, room] { return server->rules(room) != nullptr; }))
        << "the page never entered the match room";

    const int leftBefore = client.received(QStringLiteral("POST"), QStringLiteral("/matchmaking/leave"));
    JourneyClient::clickOn(QString::fromLatin1(c.close));
    ASSERT_TRUE(JourneyClient::settle([] { return !VoiceSession::instance().inMatch(); }));
    EXPECT_TRUE(client.settleReceived(QStringLiteral("POST"), QStringLiteral("/matchmaking/leave"), leftBefore + 1));
    client.settleRequests();
    EXPECT_EQ(client.received(QStringLiteral("POST"), QStringLiteral("/matchmaking/leave")), leftBefore + 1);
    EXPECT_FALSE(DemoMatches::of(client.service()).matchOf(client.account().username).has_value());
    EXPECT_NE(JourneyClient::waitFor(QStringLiteral("mm_tile_") + game), nullptr) << "back on the matchmaking page";
    // The friend leaves too, so the next game queues afresh.
    friendHttp.post(QStringLiteral("/matchmaking/leave"), {});
  }
}
