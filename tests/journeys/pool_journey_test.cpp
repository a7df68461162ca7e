// Pool between two accounts through the app's wiring: the friend starts the
// game in the voice channel and waits in the room on the stand-in's wire;
// this client joins from the card, challenges the friend with a click, the
// friend accepts, and this client breaks by pulling back on the table. Then,
// on a table the stand-in lays out with only the black left to this
// client, a pull back pots it in the corner: the frame ends won, the result
// card's new game racks again for both, and the close button leaves.
#include <QApplication>
#include <QLabel>
#include <QJsonArray>
#include <QTest>
#include <QUrlQuery>
#include <QWindow>

#include "core/app_kernel/l10n.h"
#include "core/voice_session/voice_session.h"
#include "demo_data.h"
#include "demo_games.h"
#include "devservice/demo_client.h"
#include "features/games/pool/presentation/controllers/pool_controller.h"
#include "features/games/pool/presentation/pool_page.h"
#include "features/games/pool/presentation/pool_view.h"
#include "journeys/journey_fixture.h"
#include "support/pool_room_rules.h"
#include "support/raw_game_client.h"

namespace {

using tavrune::VoiceSession;
using tavrune::devservice::DemoGameRooms;
using tavrune::devservice::secondDemoAccount;
using tavrune::devservice_tests::DemoHttp;
using tavrune::journeys::JourneyClient;

class PoolJourney : public tavrune::journeys::SignedInJourney {};

// A drag as the user makes it: through the window, from and to the points
// of the table the user sees.
void dragOnTable(QWidget* table, QPoint from, QPoint to) {
  QWindow* window = table->window()->windowHandle();
  ASSERT_NE(window, nullptr);
  const auto inWindow = [&](QPoint p) { return table->mapTo(table->window(), p); };
  QTest::mousePress(window, Qt::LeftButton, {}, inWindow(from));
  for (int i = 1; i <= 6; ++i) QTest::mouseMove(window, inWindow(from + (to - from) * i / 6));
  QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow(to));
}

}  // namespace

TEST_F(PoolJourney, TwoAccountsChallengeAcceptAndBreak) {
  if (stopped()) return;
  openChannel(QStringLiteral("g-demo"), QStringLiteral("c-lounge"));
  ASSERT_TRUE(JourneyClient::settle([] { return VoiceSession::instance().channelId() == QLatin1String("c-lounge"); }));
  const tavrune::devservice::DemoAccount second = secondDemoAccount(client.account());
  DemoHttp host(client.service(), second.token);
  QUrlQuery lounge;
  lounge.addQueryItem(QStringLiteral("channel"), QStringLiteral("c-lounge"));
  ASSERT_EQ(host.get(QStringLiteral("/livekit/token"), lounge).status, 200);
  ASSERT_EQ(host.post(QStringLiteral("/voice/activity/start"),
                      QJsonObject{{"channel", "c-lounge"}, {"type", "game"}, {"gameKey", "pool#1780000000000"}})
                .status,
            200);
  tavrune::testing::RawGameClient friendSide(QStringLiteral("pool"), QStringLiteral("c-lounge"), second.token);
  friendSide.start();

  QWidget* join = JourneyClient::waitFor(QStringLiteral("gameEntryJoin"), 8000);
  ASSERT_NE(join, nullptr) << "no pool card on the voice page";
  JourneyClient::click(join);
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("poolPage")), nullptr) << "the game page did not open";
  QWidget* challenge = JourneyClient::waitFor(QStringLiteral("gameChallenge_") + second.username, 8000);
  ASSERT_NE(challenge, nullptr) << "the friend is not in the lobby";
  JourneyClient::click(challenge);
  ASSERT_TRUE(JourneyClient::settle([&] {
    return friendSide.states().size() > 1 && friendSide.last().value("chTo").toString() == second.username;
  })) << "the challenge did not reach the friend";
  friendSide.act(QJsonObject{{"op", "accept"}});

  auto* table = qobject_cast<tavrune::PoolView*>(JourneyClient::waitFor(QStringLiteral("poolTable"), 8000));
  ASSERT_NE(table, nullptr) << "no table after the accept";
  auto* page = JourneyClient::find<tavrune::PoolPage>(QStringLiteral("poolPage"));
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(JourneyClient::settle([page] { return page->controller().canAct(); })) << "not this client's break";

  // Pull back from the cue ball, away from the rack: the break goes right.
  const tavrune::PoolFit fit = table->fit();
  const QPoint from = fit.toView(QPointF(420, 560)).toPoint();
  const QPoint to = fit.toView(QPointF(60, 500)).toPoint();
  dragOnTable(table, from, to);
  tavrune::testing::GameServer* server = DemoGameRooms::of(client.service()).server(QStringLiteral("pool"));
  ASSERT_NE(server, nullptr);
  ASSERT_TRUE(JourneyClient::settle([server] { return server->count(QStringLiteral("shot")) == 1; }, 8000))
      << "the shot did not reach the room";
  auto* rules = static_cast<tavrune::testing::PoolRoomRules*>(server->rules(QStringLiteral("c-lounge")));
  ASSERT_NE(rules, nullptr);
  EXPECT_EQ(rules->lastRun().firstHit > 0, true) << "the break met no ball";
  // The playback runs, then both sides read the same table and turn.
  ASSERT_TRUE(JourneyClient::settle([page] { return page->controller().playingBack(); }, 8000));
  ASSERT_TRUE(JourneyClient::settle([page] { return !page->controller().playingBack(); }, 20000));
  ASSERT_TRUE(JourneyClient::settle([&] {
    return friendSide.last().value("turn").toString() == page->controller().state().turn &&
           !page->controller().state().turn.isEmpty();
  }));
  EXPECT_EQ(friendSide.last().value("players").toArray(), (QJsonArray{client.account().username, second.username}));
  EXPECT_EQ(friendSide.last().value("foul").toString(), page->controller().state().foul);

  // The last shot of the frame: this client's group is cleared, and the
  // cue ball, the black and the top right corner lie on one line.
  const QString me = client.account().username;
  QList<tavrune::testing::PoolSimBall> balls = tavrune::testing::PoolRoomRules::rack();
  for (tavrune::testing::PoolSimBall& b : balls) {
    b.vx = b.vy = 0;
    b.pocketed = b.id != 0 && b.id != 8;
    if (b.id == 0) b.x = 1000, b.y = 500;
    if (b.id == 8) b.x = 1500, b.y = 250;
  }
  rules->setBalls(balls);
  rules->setGroups({{me, QStringLiteral("solid")}, {second.username, QStringLiteral("stripe")}});
  rules->setBreakShot(false);
  rules->setInHand(false);
  rules->setTurn(me);
  server->broadcast(QStringLiteral("c-lounge"));
  ASSERT_TRUE(JourneyClient::settle([page] {
    const tavrune::PoolController& c = page->controller();
    return c.canAct() && c.cueBall() && c.cueBall()->x == 1000 && !c.state().inHand;
  })) << "the last shot is not this client's";
  // Pulled back from the cue ball, away from the black: 335 units, about
  // two thirds of full power.
  const tavrune::PoolFit last = table->fit();
  dragOnTable(table, last.toView(QPointF(880, 560)).toPoint(), last.toView(QPointF(700, 650)).toPoint());
  ASSERT_TRUE(JourneyClient::settle([server] { return server->count(QStringLiteral("shot")) == 2; }, 8000))
      << "the last shot did not reach the room";
  ASSERT_TRUE(JourneyClient::settle([rules] { return rules->phase() == QLatin1String("end"); }, 20000))
      << "the black did not drop: " << rules->foul().toStdString();
  EXPECT_EQ(rules->winner(), me);
  auto* headline = JourneyClient::waitFor<QLabel>(QStringLiteral("poolResultLine"), 20000);
  ASSERT_NE(headline, nullptr) << "no result card";
  EXPECT_EQ(headline->text(), tavrune::t(QStringLiteral("pool_you_win")));
  ASSERT_TRUE(JourneyClient::settle([&] { return friendSide.last().value("phase").toString() == QLatin1String("end"); }));
  EXPECT_EQ(friendSide.last().value("winner").toString(), me);
  client.shot(QStringLiteral("pool_result"));

  // The card's new game racks again for both, at once.
  JourneyClient::clickOn(QStringLiteral("poolResultNewGame"));
  ASSERT_TRUE(JourneyClient::settle([&] {
    return friendSide.last().value("phase").toString() == QLatin1String("play") &&
           friendSide.last().value("winner").toString().isEmpty();
  })) << "no new frame";
  ASSERT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("poolResultLine")) == nullptr; }));

  // The close button leaves the room.
  const int leaves = server->count(QStringLiteral("leave"));
  JourneyClient::clickOn(QStringLiteral("poolClose"));
  ASSERT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("poolPage")) == nullptr; }));
  ASSERT_TRUE(JourneyClient::settle([&] { return server->count(QStringLiteral("leave")) == leaves + 1; }));
  // Back in the voice room it was opened from, whose card joins again.
  EXPECT_EQ(VoiceSession::instance().channelId(), QStringLiteral("c-lounge"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("gameEntryJoin")), nullptr) << "not back in the voice room";
  JourneyClient::clickOn(QStringLiteral("gameEntryJoin"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("poolPage")), nullptr) << "the card did not join again";
  friendSide.dispose();
}
