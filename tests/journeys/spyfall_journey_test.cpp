#include "journeys/journey_fixture.h"

#include "core/app_kernel/l10n.h"
#include "demo_voice_rooms.h"

#include <QLabel>

namespace {

using tavrune::journeys::JourneyClient;

// Before the stand-in service is built: its spy rooms seat two stand-ins.
struct SpyfallJourneyStandIns {
  SpyfallJourneyStandIns() { qputenv("TAVRUNE_DEMO_STAND_IN_PLAYERS", "1"); }
  ~SpyfallJourneyStandIns() { qunsetenv("TAVRUNE_DEMO_STAND_IN_PLAYERS"); }
};

class SpyfallJourney : private SpyfallJourneyStandIns, public tavrune::journeys::SignedInJourney {};

}  // namespace

// A voice channel that runs the spy game shows its card; "cv_join" opens the
// lobby, where the stand-in players already wait, so one account can start
// and gets its card.
TEST_F(SpyfallJourney, OneAccountStartsAGameWithTheStandIns) {
  if (stopped()) return;
  tavrune::devservice::DemoVoiceRooms::of(client.service())
      .setActivity(QStringLiteral("c-lounge"), tavrune::devservice::DemoGameActivity{"spyfall#1780000000000", "demo2"});
  openChannel(QStringLiteral("g-demo"), QStringLiteral("c-lounge"));
  QWidget* join = JourneyClient::waitFor(QStringLiteral("gameEntryJoin"), 8000);
  ASSERT_NE(join, nullptr) << "no spy game card on the voice page";
  JourneyClient::click(join);
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("gameRoomStart")), nullptr) << "no spy game lobby";
  // Each state frame builds the lobby anew: the button is looked up each time.
  ASSERT_TRUE(JourneyClient::settle([] {
    auto* start = JourneyClient::find<QWidget>(QStringLiteral("gameRoomStart"));
    return start && start->isEnabled();
  })) << "the stand-ins did not make three";
  JourneyClient::click(JourneyClient::find<QWidget>(QStringLiteral("gameRoomStart")));
  ASSERT_TRUE(JourneyClient::settle([] {
    auto* title = JourneyClient::find<QLabel>(QStringLiteral("spyfallPhaseTitle"));
    return title && title->text() == tavrune::L10n::t(QStringLiteral("sp_your_card"));
  })) << "no card after the start";
  const bool card = JourneyClient::find<QLabel>(QStringLiteral("spyfallLocationPill")) ||
                    JourneyClient::find<QLabel>(QStringLiteral("spyfallSpyPill"));
  EXPECT_TRUE(card);
}
