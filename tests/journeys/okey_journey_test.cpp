#include "journeys/journey_fixture.h"

#include "core/app_kernel/l10n.h"
#include "demo_voice_rooms.h"

#include <QLabel>

namespace {

using tavrune::journeys::JourneyClient;

class OkeyJourney : public tavrune::journeys::SignedInJourney {};

}  // namespace

// A voice channel that runs okey shows its card; "cv_join" opens the table
// in the channel's game slot, where the stand-in player sits with the user
// and a hand can start: the user's own rack appears.
TEST_F(OkeyJourney, TheChannelsOkeyCardOpensTheTableAndAHandStarts) {
  if (stopped()) return;
  tavrune::devservice::DemoVoiceRooms::of(client.service())
      .setActivity(QStringLiteral("c-lounge"), tavrune::devservice::DemoGameActivity{"okey#1780000000000", "demo2"});
  openChannel(QStringLiteral("g-demo"), QStringLiteral("c-lounge"));
  QWidget* join = JourneyClient::waitFor(QStringLiteral("gameEntryJoin"), 30000);
  ASSERT_NE(join, nullptr) << "no okey card on the voice page";
  JourneyClient::click(join);
  ASSERT_TRUE(JourneyClient::settle([] {
    auto* title = JourneyClient::find<QLabel>(QStringLiteral("gameRoomLobbyTitle"));
    return title && title->text() == tavrune::L10n::t(QStringLiteral("game_okey101"));
  })) << "the okey lobby did not show the room's state";
  QWidget* start = JourneyClient::waitFor(QStringLiteral("gameRoomStart"));
  ASSERT_NE(start, nullptr);
  ASSERT_TRUE(JourneyClient::settle([start] { return start->isEnabled(); }));
  JourneyClient::click(start);
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("okeyRack")), nullptr) << "no rack after the start";
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("okeySeat_okey-bot")), nullptr);
}
