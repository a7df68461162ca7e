// Pool between two apps, each signed in to its own account: this client
// picks pool in the voice room and challenges the friend, whose app, a
// process of its own, joins from the card and accepts with a click. This
// client breaks; then each plays its turns with the mouse as it sees the
// table, a click to place a cue ball in hand and a drag back from the cue
// ball to shoot, until the black drops and the frame ends; each app shows
// its own result. The friend leaves through the result card; this client's
// new game racks again and its close button leaves the room for the voice
// room it came from.
#include "journeys/journey_fixture.h"

#include "core/app_kernel/l10n.h"
#include "core/voice_session/voice_session.h"
#include "demo_data.h"
#include "demo_games.h"
#include "features/games/pool/presentation/controllers/pool_controller.h"
#include "features/games/pool/presentation/pool_page.h"
#include "features/games/pool/presentation/pool_view.h"
#include "journeys/pool_cue_player.h"
#include "support/pool_room_rules.h"

#include <QLabel>
#include <QProcess>

namespace {

using tavrune::PoolPage;
using tavrune::PoolView;
using tavrune::VoiceSession;
using tavrune::devservice::DemoAccount;
using tavrune::devservice::DemoGameRooms;
using tavrune::devservice::secondDemoAccount;
using tavrune::journeys::AnotherClient;
using tavrune::journeys::JourneyClient;
using tavrune::journeys::PoolCuePlayer;
using tavrune::testing::PoolRoomRules;

// A frame between two players who pot what they see ends in a minute or
// two of the room's playback; a busy machine stretches it.
constexpr int kFrameMs = 150000;

DemoAccount friendAccount() { return secondDemoAccount(DemoAccount()); }

class PoolJourney : public tavrune::journeys::SignedInJourney {
 protected:
  // The other app of the journey is the friend's.
  DemoAccount signedInAs() const override { return JourneyClient::elsewhere() ? friendAccount() : client.account(); }
};

// Once the table shows, the player plays its turns to the end of the frame;
// how many shots it took.
int playToTheEnd(PoolPage& page) {
  auto* table = qobject_cast<PoolView*>(JourneyClient::waitFor(QStringLiteral("poolTable"), 60000));
  EXPECT_NE(table, nullptr) << "no table: the challenge was never accepted";
  if (!table) return 0;
  PoolCuePlayer player(page, *table);
  const bool ended = JourneyClient::settle(
      [&] {
        player.play();
        return page.controller().state().phase == QLatin1String("end") && !page.controller().playingBack();
      },
      kFrameMs);
  const tavrune::PoolState& seen = page.controller().state();
  QStringList left;
  for (const tavrune::PoolBall& b : seen.balls) {
    if (!b.pocketed) left << QStringLiteral("%1@%2,%3").arg(b.id).arg(b.x).arg(b.y);
  }
  EXPECT_TRUE(ended) << "the frame did not end after " << player.shots() << " shots of this side; "
                     << seen.turn.toStdString() << " to play" << (seen.inHand ? " in hand" : "") << ", groups "
                     << QStringList(seen.groups.keys()).join(',').toStdString() << ", foul " << seen.foul.toStdString()
                     << ", on the table " << left.join(' ').toStdString() << "; playing back "
                     << page.controller().playingBack() << " frame " << page.controller().playbackFrame() << "/"
                     << page.controller().playbackLength() << ", may act " << page.controller().canAct() << ", me "
                     << page.controller().me().toStdString() << "; its last look: " << player.lastLook().toStdString();
  return player.shots();
}

// What a side's result card says of the frame's winner.
void expectOwnResult(const PoolPage& page, const QString& me) {
  auto* headline = JourneyClient::waitFor<QLabel>(QStringLiteral("poolResultLine"));
  ASSERT_NE(headline, nullptr) << "no result card";
  const bool won = page.controller().state().winner == me;
  EXPECT_EQ(headline->text(), tavrune::t(won ? QStringLiteral("pool_you_win") : QStringLiteral("pool_you_lose")));
}

// The friend's app: onto the card once the game is picked, the challenge
// accepted, the frame played and its result read; then out through the
// result card's close, back in the voice room.
void friendPlays() {
  JourneyClient::clickOn(QStringLiteral("gameEntryJoin"), Qt::LeftButton, 60000);
  auto* page = JourneyClient::waitFor<PoolPage>(QStringLiteral("poolPage"));
  ASSERT_NE(page, nullptr) << "the friend's game page did not open";
  JourneyClient::clickOn(QStringLiteral("gameChallengeAccept"), Qt::LeftButton, 60000);
  playToTheEnd(*page);
  ASSERT_FALSE(::testing::Test::HasFailure());
  ASSERT_NO_FATAL_FAILURE(expectOwnResult(*page, friendAccount().username));
  JourneyClient::clickOn(QStringLiteral("poolResultClose"));
  ASSERT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("poolPage")) == nullptr; }));
  EXPECT_NE(JourneyClient::waitFor(QStringLiteral("gameEntryJoin")), nullptr) << "the friend is not back in the voice room";
}

}  // namespace

TEST_F(PoolJourney, TwoAppsPlayAFrameToTheBlackWithTheMouse) {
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
  JourneyClient::clickOn(QStringLiteral("gameTile_pool"));
  JourneyClient::clickOn(QStringLiteral("gameEntryJoin"));
  auto* page = JourneyClient::waitFor<PoolPage>(QStringLiteral("poolPage"));
  ASSERT_NE(page, nullptr) << "the game page did not open";
  JourneyClient::clickOn(QStringLiteral("gameChallenge_") + friendName, Qt::LeftButton, 60000);
  ASSERT_FALSE(otherAppEnded()) << "the other app ended before the frame";
  const int shots = playToTheEnd(*page);
  ASSERT_FALSE(HasFailure());

  // The room's own account of the frame: the black dropped, and this side
  // took the break and more.
  tavrune::testing::GameServer* server = DemoGameRooms::of(client.service()).server(QStringLiteral("pool"));
  ASSERT_NE(server, nullptr);
  auto* rules = static_cast<PoolRoomRules*>(server->rules(QStringLiteral("c-lounge")));
  ASSERT_NE(rules, nullptr);
  ASSERT_EQ(rules->phase(), QStringLiteral("end"));
  EXPECT_TRUE(rules->lastRun().pocketed.contains(8)) << "the frame ended without the black";
  EXPECT_EQ(page->controller().state().winner, rules->winner());
  EXPECT_TRUE(rules->winner() == me || rules->winner() == friendName) << rules->winner().toStdString();
  EXPECT_GE(shots, 1);
  EXPECT_GT(server->count(QStringLiteral("shot")), shots) << "the friend never shot";
  ASSERT_NO_FATAL_FAILURE(expectOwnResult(*page, me));
  client.shot(QStringLiteral("pool_result"));

  // The friend read its own card and left through it.
  ASSERT_TRUE(JourneyClient::settle(otherAppEnded, 30000)) << "the other app never finished";
  EXPECT_TRUE(otherApp.passed()) << "the friend's side failed (its output above)";

  // The card's new game racks again at once.
  JourneyClient::clickOn(QStringLiteral("poolResultNewGame"));
  ASSERT_TRUE(JourneyClient::settle([rules] { return rules->phase() == QLatin1String("play") && rules->winner().isEmpty(); }))
      << "no new frame";
  ASSERT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("poolResultLine")) == nullptr; }));

  // The close button leaves the room, back in the voice room it was opened
  // from, whose card joins again.
  const int leaves = server->count(QStringLiteral("leave"));
  JourneyClient::clickOn(QStringLiteral("poolClose"));
  ASSERT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("poolPage")) == nullptr; }));
  ASSERT_TRUE(JourneyClient::settle([&] { return server->count(QStringLiteral("leave")) == leaves + 1; }));
  EXPECT_EQ(VoiceSession::instance().channelId(), QStringLiteral("c-lounge"));
  JourneyClient::clickOn(QStringLiteral("gameEntryJoin"));
  EXPECT_NE(JourneyClient::waitFor(QStringLiteral("poolPage")), nullptr) << "the card did not join again";
}
