// From a voice channel's activities control, poker goes out as a global
// match: the launch choice, the notice, the queue, the channel's activity
// naming the match, the voice question, and the poker table inside the
// match's voice room; closing the table leaves the match once and returns to
// the voice channel it was picked in.
#include "journeys/journey_fixture.h"

#include "core/router/router.h"
#include "core/voice_session/voice_session.h"
#include "demo_games.h"
#include "demo_matchmaking.h"
#include "demo_voice_rooms.h"

#include <QDialog>
#include <QPushButton>

namespace {

using tavrune::VoiceSession;
using tavrune::devservice::DemoGameRooms;
using tavrune::devservice::DemoMatches;
using tavrune::devservice::DemoVoiceRooms;
using tavrune::journeys::JourneyClient;

class GlobalMatchJourney : public tavrune::journeys::SignedInJourney {
 protected:
  // Presses the button of the dialog `name` that answers `result`.
  static void answer(const QString& name, int result) {
    auto* dialog = JourneyClient::waitFor<QDialog>(name);
    ASSERT_NE(dialog, nullptr) << name.toStdString() << " did not open";
    JourneyClient::click(dialog->findChild<QPushButton*>(name + QLatin1Char('_') + QString::number(result)));
  }
};

}  // namespace

TEST_F(GlobalMatchJourney, PokerPickedInAVoiceChannelBecomesAGlobalMatchInItsVoiceRoom) {
  if (stopped()) return;
  openChannel(QStringLiteral("g-demo"), QStringLiteral("c-lounge"));
  ASSERT_TRUE(JourneyClient::settle([] { return VoiceSession::instance().channelId() == QLatin1String("c-lounge"); }));
  JourneyClient::clickOn(QStringLiteral("voiceActivities"));
  QWidget* tile = JourneyClient::waitFor(QStringLiteral("gameTile_poker"));
  ASSERT_NE(tile, nullptr) << "no poker in the game picker";
  JourneyClient::click(tile);
  answer(QStringLiteral("globalLaunchChoice"), 1);
  answer(QStringLiteral("mmAgeDialog"), 1);
  answer(QStringLiteral("matchVoiceQuestion"), 1);

  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("gameVoiceOverlay")), nullptr) << "no voice room around the game";
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("pokerPage")), nullptr) << "no poker table";
  ASSERT_TRUE(JourneyClient::settle([] { return VoiceSession::instance().inMatch(); }));
  const QString room = VoiceSession::instance().channelId();
  EXPECT_TRUE(room.startsWith(QLatin1String("mm:")));
  const std::optional<tavrune::devservice::DemoMatch> match =
      DemoMatches::of(client.service()).matchOf(client.account().username);
  ASSERT_TRUE(match.has_value());
  EXPECT_EQ(match->game, QStringLiteral("poker"));
  EXPECT_EQ(match->room(), room);
  const std::optional<tavrune::devservice::DemoGameActivity> activity =
      DemoVoiceRooms::of(client.service()).activity(QStringLiteral("c-lounge"));
  ASSERT_TRUE(activity.has_value());
  EXPECT_EQ(activity->gameKey, QStringLiteral("global:poker:") + room);
  tavrune::testing::GameServer* poker = DemoGameRooms::of(client.service()).server(QStringLiteral("poker"));
  ASSERT_NE(poker, nullptr);
  ASSERT_TRUE(JourneyClient::settle([poker, room] { return poker->rules(room) != nullptr; }))
      << "the table never entered the match room";
  EXPECT_NE(JourneyClient::waitFor(QStringLiteral("matchVoiceMic")), nullptr) << "no match voice on the table";

  JourneyClient::clickOn(QStringLiteral("pokerClose"));
  ASSERT_TRUE(JourneyClient::settle([] { return !VoiceSession::instance().inMatch(); }));
  EXPECT_TRUE(client.settleReceived(QStringLiteral("POST"), QStringLiteral("/matchmaking/leave"), 1));
  client.settleRequests();
  EXPECT_EQ(client.received(QStringLiteral("POST"), QStringLiteral("/matchmaking/leave")), 1);
  EXPECT_EQ(JourneyClient::find(QStringLiteral("gameVoiceOverlay")), nullptr);
  // Back where the game was opened: the Lounge, offering to join it again.
  client.settleRequests();
  EXPECT_EQ(tavrune::appRouter().location(), QStringLiteral("/channels/g-demo/c-lounge"));
  EXPECT_NE(JourneyClient::find(QStringLiteral("voiceRejoin")), nullptr) << "the voice channel page is gone";
  client.shot(QStringLiteral("global_match_back_in_the_lounge"));
}
