// Headball between two apps, each signed in to its own account: this
// client picks headball in the voice room and challenges the friend, whose
// app, a process of its own, joins from the card and accepts with a click.
// Both then play at the keyboard, running, jumping and kicking as they see
// the field, until one reaches the room's target, and each app shows its
// own result. The friend leaves through the result card; this client's new
// game starts the next match and its close button leaves the room for the
// voice room it came from.
#include "journeys/journey_fixture.h"

#include "core/app_kernel/l10n.h"
#include "core/voice_session/voice_session.h"
#include "demo_data.h"
#include "demo_games.h"
#include "features/games/headball/domain/hb_physics.h"
#include "features/games/headball/presentation/controllers/headball_controller.h"
#include "features/games/headball/presentation/headball_page.h"
#include "journeys/headball_key_player.h"
#include "support/headball_room_rules.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QProcess>

#include <algorithm>

namespace {

using tavrune::HeadballPage;
using tavrune::VoiceSession;
using tavrune::devservice::DemoAccount;
using tavrune::devservice::DemoGameRooms;
using tavrune::devservice::secondDemoAccount;
using tavrune::journeys::HeadballKeyPlayer;
using tavrune::journeys::AnotherClient;
using tavrune::journeys::JourneyClient;
using tavrune::testing::HeadballRoomRules;

// Two players who both chase the ball end a match in well under a minute of
// the room's clock; a busy machine stretches it.
constexpr int kMatchMs = 80000;

DemoAccount friendAccount() { return secondDemoAccount(DemoAccount()); }

class HeadballJourney : public tavrune::journeys::SignedInJourney {
 protected:
  // The other app of the journey is the friend's.
  DemoAccount signedInAs() const override { return JourneyClient::elsewhere() ? friendAccount() : client.account(); }
};

// The field takes the keyboard with the kick-off; then the player plays the
// match to its end.
void playToTheEnd(HeadballPage& page) {
  QWidget* field = JourneyClient::waitFor(QStringLiteral("headballGame"), 60000);
  ASSERT_NE(field, nullptr) << "no field: the challenge was never accepted";
  ASSERT_TRUE(JourneyClient::settle([field] { return field->isVisible() && QApplication::focusWidget() == field; }, 20000))
      << "the field has no focus";
  HeadballKeyPlayer player(page);
  double ranFrom = tavrune::hb::kFieldWidth;
  double ranTo = 0;
  const bool ended = JourneyClient::settle(
      [&] {
        player.play();
        // Where the service says the own player stood: the keys ran him.
        const tavrune::HbState& seen = page.controller().hbState();
        if (const int seat = page.controller().myIndex(); seat >= 0 && seat < seen.players.size()) {
          ranFrom = std::min(ranFrom, seen.players.at(seat).x);
          ranTo = std::max(ranTo, seen.players.at(seat).x);
        }
        return page.controller().hbState().phase == QLatin1String("end");
      },
      kMatchMs);
  const tavrune::HbState& last = page.controller().hbState();
  ASSERT_TRUE(ended) << "the match did not end: " << last.scores.at(0) << ":" << last.scores.at(1) << ", the ball at "
                     << last.ballX << "," << last.ballY;
  EXPECT_GT(ranTo - ranFrom, 200) << "the own player hardly moved: the keys did not reach the room";
}

// What a side's result card says of the match's winner.
void expectOwnResult(const HeadballPage& page, const QString& me) {
  auto* headline = JourneyClient::waitFor<QLabel>(QStringLiteral("headballResultLine"));
  ASSERT_NE(headline, nullptr) << "no result card";
  const bool won = page.controller().hbState().winner == me;
  EXPECT_EQ(headline->text(), tavrune::t(won ? QStringLiteral("hb_you_win") : QStringLiteral("hb_you_lose")));
}

// The friend's app: onto the card once the game is picked, the challenge
// accepted, the match played and its result read; then out through the
// result card's close, back in the voice room.
void friendPlays() {
  JourneyClient::clickOn(QStringLiteral("gameEntryJoin"), Qt::LeftButton, 60000);
  auto* page = JourneyClient::waitFor<HeadballPage>(QStringLiteral("headballPage"));
  ASSERT_NE(page, nullptr) << "the friend's game page did not open";
  JourneyClient::clickOn(QStringLiteral("gameChallengeAccept"), Qt::LeftButton, 60000);
  ASSERT_NO_FATAL_FAILURE(playToTheEnd(*page));
  ASSERT_NO_FATAL_FAILURE(expectOwnResult(*page, friendAccount().username));
  JourneyClient::clickOn(QStringLiteral("headballResultClose"));
  ASSERT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("headballPage")) == nullptr; }));
  EXPECT_NE(JourneyClient::waitFor(QStringLiteral("gameEntryJoin")), nullptr) << "the friend is not back in the voice room";
}

}  // namespace

TEST_F(HeadballJourney, TwoAppsPlayAMatchToItsEndAtTheKeyboard) {
  if (stopped()) return;
  openChannel(QStringLiteral("g-demo"), QStringLiteral("c-lounge"));
  ASSERT_TRUE(JourneyClient::settle([] { return VoiceSession::instance().channelId() == QLatin1String("c-lounge"); }));
  if (JourneyClient::elsewhere()) {
    friendPlays();
    return;
  }
  const QString me = client.account().username;
  const QString friendName = friendAccount().username;

  // The friend's app, a process of its own with its own profile, against
  // this stand-in; it comes into the voice room as this client picks.
  const AnotherClient otherApp = client.startAnotherClient();
  ASSERT_TRUE(otherApp.started()) << "the other app did not start";
  const auto otherAppEnded = [&] { return otherApp.ended(); };

  ASSERT_TRUE(JourneyClient::openGamePicker()) << "no game picker";
  JourneyClient::clickOn(QStringLiteral("gameTile_headball"));
  JourneyClient::clickOn(QStringLiteral("gameEntryJoin"));
  auto* page = JourneyClient::waitFor<HeadballPage>(QStringLiteral("headballPage"));
  ASSERT_NE(page, nullptr) << "the game page did not open";
  JourneyClient::clickOn(QStringLiteral("gameChallenge_") + friendName, Qt::LeftButton, 60000);
  ASSERT_FALSE(otherAppEnded()) << "the other app ended before the match";
  ASSERT_NO_FATAL_FAILURE(playToTheEnd(*page));

  // The room's own account of the match: the winner reached the target.
  tavrune::testing::GameServer* server = DemoGameRooms::of(client.service()).server(QStringLiteral("headball"));
  ASSERT_NE(server, nullptr);
  auto* rules = static_cast<HeadballRoomRules*>(server->rules(QStringLiteral("c-lounge")));
  ASSERT_NE(rules, nullptr);
  ASSERT_EQ(rules->phase(), QStringLiteral("end"));
  EXPECT_EQ(std::max(rules->scores()[0], rules->scores()[1]), HeadballRoomRules::kTarget);
  EXPECT_EQ(page->controller().hbState().winner, rules->winner());
  EXPECT_TRUE(rules->winner() == me || rules->winner() == friendName) << rules->winner().toStdString();
  EXPECT_EQ(page->controller().hbState().scores, (QList<int>{rules->scores()[0], rules->scores()[1]}));
  ASSERT_NO_FATAL_FAILURE(expectOwnResult(*page, me));
  client.shot(QStringLiteral("headball_result"));

  // The friend read its own card and left through it.
  ASSERT_TRUE(JourneyClient::settle([&] { return otherAppEnded() || server->count(QStringLiteral("leave")) >= 1; }, 30000));
  ASSERT_TRUE(JourneyClient::settle(otherAppEnded, 30000)) << "the other app never finished";
  EXPECT_TRUE(otherApp.passed()) << "the friend's side failed (its output above)";

  // The card's new game starts the next match at once.
  JourneyClient::clickOn(QStringLiteral("headballResultNewGame"));
  ASSERT_TRUE(JourneyClient::settle([rules] {
    return rules->phase() == QLatin1String("play") && rules->scores()[0] == 0 && rules->scores()[1] == 0;
  })) << "no new match";
  ASSERT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("headballResultLine")) == nullptr; }));

  // The close button leaves the room, back in the voice room it was opened
  // from, whose card joins again.
  const int leaves = server->count(QStringLiteral("leave"));
  JourneyClient::clickOn(QStringLiteral("headballClose"));
  ASSERT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("headballPage")) == nullptr; }));
  ASSERT_TRUE(JourneyClient::settle([&] { return server->count(QStringLiteral("leave")) == leaves + 1; }));
  EXPECT_EQ(VoiceSession::instance().channelId(), QStringLiteral("c-lounge"));
  JourneyClient::clickOn(QStringLiteral("gameEntryJoin"));
  EXPECT_NE(JourneyClient::waitFor(QStringLiteral("headballPage")), nullptr) << "the card did not join again";
}
