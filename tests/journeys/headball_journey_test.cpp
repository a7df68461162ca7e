// Headball between two accounts through the app's wiring: the friend starts
// the game in the voice channel and waits in the room on the stand-in's
// wire; this client joins from the card, challenges the friend with a
// click, the friend accepts, and this client runs with the keyboard. Three
// shots the stand-in sends into the friend's goal end the match; the result
// card's new game starts the next one, and the close button leaves the room.
#include "journeys/journey_fixture.h"

#include "core/app_kernel/l10n.h"
#include "core/voice_session/voice_session.h"
#include "demo_data.h"
#include "demo_games.h"
#include "devservice/demo_client.h"
#include "support/headball_room_rules.h"
#include "support/raw_game_client.h"

#include <QApplication>
#include <QLabel>
#include <QJsonArray>
#include <QTest>
#include <QUrlQuery>

namespace {

using tavrune::VoiceSession;
using tavrune::devservice::DemoGameRooms;
using tavrune::devservice::secondDemoAccount;
using tavrune::devservice_tests::DemoHttp;
using tavrune::journeys::JourneyClient;

class HeadballJourney : public tavrune::journeys::SignedInJourney {};

double seatX(const QJsonObject& state, int seat) {
  return state.value("players").toArray().at(seat).toObject().value("x").toDouble();
}

}  // namespace

TEST_F(HeadballJourney, TwoAccountsChallengeAcceptAndPlay) {
  if (stopped()) return;
  openChannel(QStringLiteral("g-demo"), QStringLiteral("c-lounge"));
  ASSERT_TRUE(JourneyClient::settle([] { return VoiceSession::instance().channelId() == QLatin1String("c-lounge"); }));
  const tavrune::devservice::DemoAccount second = secondDemoAccount(client.account());
  DemoHttp host(client.service(), second.token);
  QUrlQuery lounge;
  lounge.addQueryItem(QStringLiteral("channel"), QStringLiteral("c-lounge"));
  ASSERT_EQ(host.get(QStringLiteral("/livekit/token"), lounge).status, 200);
  ASSERT_EQ(host.post(QStringLiteral("/voice/activity/start"),
                      QJsonObject{{"channel", "c-lounge"}, {"type", "game"}, {"gameKey", "headball#1780000000000"}})
                .status,
            200);
  tavrune::testing::RawGameClient friendSide(QStringLiteral("headball"), QStringLiteral("c-lounge"), second.token);
  friendSide.start();

  QWidget* join = JourneyClient::waitFor(QStringLiteral("gameEntryJoin"), 8000);
  ASSERT_NE(join, nullptr) << "no headball card on the voice page";
  JourneyClient::click(join);
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("headballPage")), nullptr) << "the game page did not open";
  QWidget* challenge = JourneyClient::waitFor(QStringLiteral("gameChallenge_") + second.username, 8000);
  ASSERT_NE(challenge, nullptr) << "the friend is not in the lobby";
  JourneyClient::click(challenge);
  ASSERT_TRUE(JourneyClient::settle([&] {
    return friendSide.states().size() > 1 && friendSide.last().value("chTo").toString() == second.username;
  })) << "the challenge did not reach the friend";
  friendSide.act(QJsonObject{{"op", "accept"}});

  ASSERT_TRUE(JourneyClient::settle([] {
    QWidget* field = JourneyClient::find(QStringLiteral("headballGame"));
    return field && field->isVisible();
  })) << "no field after the accept";
  tavrune::testing::GameServer* server = DemoGameRooms::of(client.service()).server(QStringLiteral("headball"));
  ASSERT_NE(server, nullptr);
  auto* rules = static_cast<tavrune::testing::HeadballRoomRules*>(server->rules(QStringLiteral("c-lounge")));
  ASSERT_TRUE(JourneyClient::settle([rules] { return rules && !rules->frozen(); }, 8000)) << "the kick-off never came";

  // The keyboard belongs to the field while a match runs.
  QWidget* field = JourneyClient::find(QStringLiteral("headballGame"));
  ASSERT_TRUE(JourneyClient::settle([field] { return QApplication::focusWidget() == field; })) << "the field has no focus";
  QTest::keyPress(QApplication::focusWidget(), Qt::Key_D);
  ASSERT_TRUE(JourneyClient::settle([&] { return seatX(friendSide.last(), 0) > 400; }, 8000))
      << "the run did not reach the friend";
  QTest::keyRelease(QApplication::focusWidget(), Qt::Key_D);
  ASSERT_TRUE(JourneyClient::settle([rules] { return rules->seats()[0].move == 0; }));
  // Both sides name the same seats and the same score.
  const QJsonObject seen = friendSide.last();
  EXPECT_EQ(seen.value("players").toArray().at(0).toObject().value("id").toString(), client.account().username);
  EXPECT_EQ(seen.value("players").toArray().at(1).toObject().value("id").toString(), second.username);
  EXPECT_EQ(seen.value("scores").toArray(), (QJsonArray{rules->scores()[0], rules->scores()[1]}));

  // To the end: each kick-off over, a shot flies into the friend's goal
  // under the crossbar, clear of the friend's head.
  for (int goal = 1; goal <= tavrune::testing::HeadballRoomRules::kTarget; ++goal) {
    ASSERT_TRUE(JourneyClient::settle([rules] { return !rules->frozen(); })) << "no kick-off before goal " << goal;
    rules->placeBall(1190, 430, 1100, 0);
    ASSERT_TRUE(JourneyClient::settle([rules, goal] { return rules->scores()[0] == goal; })) << "goal " << goal;
  }
  ASSERT_EQ(rules->phase(), QStringLiteral("end"));
  auto* headline = JourneyClient::waitFor<QLabel>(QStringLiteral("headballResultLine"));
  ASSERT_NE(headline, nullptr) << "no result card";
  EXPECT_EQ(headline->text(), tavrune::t(QStringLiteral("hb_you_win")));
  ASSERT_TRUE(JourneyClient::settle([&] { return friendSide.last().value("phase").toString() == QLatin1String("end"); }));
  EXPECT_EQ(friendSide.last().value("winner").toString(), client.account().username);
  EXPECT_EQ(friendSide.last().value("scores").toArray(), (QJsonArray{3, 0}));
  client.shot(QStringLiteral("headball_result"));

  // The card's new game starts the next match at once, for both.
  JourneyClient::clickOn(QStringLiteral("headballResultNewGame"));
  ASSERT_TRUE(JourneyClient::settle([&] {
    return friendSide.last().value("phase").toString() == QLatin1String("play") &&
           friendSide.last().value("scores").toArray() == QJsonArray{0, 0};
  })) << "no new match";
  ASSERT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("headballResultLine")) == nullptr; }));

  // The close button leaves the room.
  const int leaves = server->count(QStringLiteral("leave"));
  JourneyClient::clickOn(QStringLiteral("headballClose"));
  ASSERT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("headballPage")) == nullptr; }));
  ASSERT_TRUE(JourneyClient::settle([&] { return server->count(QStringLiteral("leave")) == leaves + 1; }));
  // Back in the voice room it was opened from, whose card joins again.
  EXPECT_EQ(VoiceSession::instance().channelId(), QStringLiteral("c-lounge"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("gameEntryJoin")), nullptr) << "not back in the voice room";
  JourneyClient::clickOn(QStringLiteral("gameEntryJoin"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("headballPage")), nullptr) << "the card did not join again";
  friendSide.dispose();
}
