// The caravan from the traitor's side, with one account and two stand-in
// crew: the member is made the traitor, sets up a game with six tasks each
// and the shortest kill cooldown, walks with the keys to the crank below the
// fire, waits there for a crew member at work, kills with Q, and the
// traitors win at parity.
#include "journeys/journey_fixture.h"

#include "core/app_kernel/l10n.h"
#include "core/voice_session/voice_session.h"
#include "demo_games.h"
#include "features/games/caravan/domain/caravan_map.h"
#include "features/games/caravan/presentation/caravan_page.h"
#include "features/games/caravan/presentation/controllers/caravan_controller.h"
#include "support/caravan_room.h"
#include "support/user_click.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

using tavrune::CaravanController;
using tavrune::VoiceSession;
using tavrune::devservice::DemoGameRooms;
using tavrune::journeys::JourneyClient;

// Before the stand-in service is built: two stand-ins and the member, who
// plays the traitor.
struct CaravanTraitorSetting {
  CaravanTraitorSetting() {
    qputenv("TAVRUNE_DEMO_STAND_INS", "2");
    qputenv("TAVRUNE_DEMO_CARAVAN_TRAITORS", "demo");
  }
  ~CaravanTraitorSetting() {
    qunsetenv("TAVRUNE_DEMO_STAND_INS");
    qunsetenv("TAVRUNE_DEMO_CARAVAN_TRAITORS");
  }
};

class CaravanTraitorJourney : private CaravanTraitorSetting, public tavrune::journeys::SignedInJourney {};

constexpr quint32 kCaravanTraitorSeed = 7;

QString traitorLobbyValue(const char* row) {
  auto* label = JourneyClient::find<QLabel>(QStringLiteral("cvValue_") + QString::fromLatin1(row));
  return label ? label->text() : QString();
}

void traitorLobbyStep(const char* button, const char* row, const QString& want) {
  for (int i = 0; i < 30 && traitorLobbyValue(row) != want; ++i) {
    const QString was = traitorLobbyValue(row);
    JourneyClient::clickOn(QString::fromLatin1(button));
    if (!JourneyClient::settle([&] { return traitorLobbyValue(row) != was; })) break;
  }
  EXPECT_EQ(traitorLobbyValue(row), want) << button;
}

}  // namespace

TEST_F(CaravanTraitorJourney, TheMemberAsTraitorWalksToTheCrankKillsACrewMemberAndTheTraitorsWin) {
  if (stopped()) return;
  tavrune::testing::GameServer* server = DemoGameRooms::of(client.service()).server(QStringLiteral("caravan"));
  ASSERT_NE(server, nullptr);
  server->setSeed(kCaravanTraitorSeed);
  openChannel(QStringLiteral("g-demo"), QStringLiteral("c-lounge"));
  ASSERT_TRUE(JourneyClient::settle([] { return VoiceSession::instance().channelId() == QLatin1String("c-lounge"); }));
  ASSERT_TRUE(JourneyClient::openGamePicker()) << "no game picker";
  JourneyClient::clickOn(QStringLiteral("gameTile_caravan"));
  auto* where = JourneyClient::waitFor<QDialog>(QStringLiteral("globalLaunchChoice"));
  ASSERT_NE(where, nullptr) << "the caravan asks where it is played";
  JourneyClient::click(where->findChild<QPushButton*>(QStringLiteral("globalLaunchChoice_2")));
  QWidget* join = JourneyClient::waitFor(QStringLiteral("gameEntryJoin"), 8000);
  ASSERT_NE(join, nullptr) << "no caravan card in the voice room";
  JourneyClient::click(join);
  auto* page = JourneyClient::waitFor<tavrune::CaravanPage>(QStringLiteral("caravanPage"), 8000);
  ASSERT_NE(page, nullptr) << "the game page did not open";
  CaravanController& me = page->controller();
  const QString self = client.account().username;
  ASSERT_EQ(self, QStringLiteral("demo"));
  ASSERT_TRUE(JourneyClient::settle([&] { return me.view().joined.size() == 3 && me.view().joined.contains(self); }, 8000));
  traitorLobbyStep("cvMore_tasks", "tasks", QStringLiteral("6"));
  traitorLobbyStep("cvLess_cooldown", "cooldown", QStringLiteral("10s"));
  JourneyClient::clickOn(QStringLiteral("cvStart"));
  ASSERT_TRUE(JourneyClient::settle([&] { return me.inPlay(); }, 10000)) << "the game did not start";
  auto* rules = static_cast<tavrune::testing::CaravanRoomRules*>(server->rules(QStringLiteral("c-lounge")));
  ASSERT_NE(rules, nullptr);
  ASSERT_TRUE(rules->isTraitor(self));
  EXPECT_TRUE(me.amTraitor());
  auto* role = JourneyClient::waitFor<QLabel>(QStringLiteral("cvRoleChip"));
  ASSERT_NE(role, nullptr);
  EXPECT_EQ(role->text(), tavrune::L10n::t(QStringLiteral("cv_role_traitor")));
  client.shot(QStringLiteral("caravan_traitor_play"));

  // Down to the crank with the keys, and wait there for the crew.
  page->window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(page->window()));
  ASSERT_TRUE(JourneyClient::settle([] {
    QWidget* focused = QApplication::focusWidget();
    return focused && focused->objectName() == QLatin1String("caravanGame");
  })) << "the world has no keyboard focus";
  const tavrune::CvVec crank = tavrune::CaravanMap::active().stations.at(5).pos;
  ASSERT_EQ(tavrune::CaravanMap::active().stations.at(5).id, QStringLiteral("crank_mid"));
  QWidget* keys = QApplication::focusWidget();
  QTest::keyPress(keys, Qt::Key_S);
  const bool there = JourneyClient::settle([&] { return me.myPos.y >= crank.y; }, 8000);
  QTest::keyRelease(keys, Qt::Key_S);
  ASSERT_TRUE(there) << "S did not walk to the crank";
  ASSERT_TRUE(JourneyClient::settle([&] { return rules->positionOf(self).dist(crank) < 20; })) << "the service has the member elsewhere";

  // A crew member comes to the crank for its task: the kill button lights.
  auto* killButton = JourneyClient::waitFor<QPushButton>(QStringLiteral("cvAct_kill"));
  ASSERT_NE(killButton, nullptr);
  // A target can walk out of reach before the key comes: then the member
  // waits for the next one.
  QString victim;
  for (int tries = 0; tries < 5 && victim.isEmpty(); ++tries) {
    // The crew finishing their tasks first ends the wait as well: the
    // traitor then lost the round.
    ASSERT_TRUE(JourneyClient::settle(
        [&] { return (me.killTarget().has_value() && killButton->isEnabled()) || !me.inPlay(); }, 90000))
        << "no crew member came within reach";
    ASSERT_TRUE(me.inPlay()) << "the round ended before a kill, won by " << rules->winner().toStdString();
    const QString target = *me.killTarget();
    if (tries == 0) client.shot(QStringLiteral("caravan_traitor_target"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q);
    if (JourneyClient::settle([&] { return !rules->isAlive(target); })) victim = target;
  }
  ASSERT_FALSE(victim.isEmpty()) << "Q killed nobody";
  EXPECT_TRUE(JourneyClient::settle([&] { return !me.killFx().isEmpty(); })) << "the kill was not shown";

  // One traitor and one crew member left: the traitors win.
  ASSERT_TRUE(JourneyClient::settle([&] { return me.view().phase == QLatin1String("end"); }, 8000)) << "the game did not end";
  auto* winner = JourneyClient::waitFor<QLabel>(QStringLiteral("cvWinner"));
  ASSERT_NE(winner, nullptr) << "no result screen";
  EXPECT_EQ(winner->text(), tavrune::L10n::t(QStringLiteral("cv_win_traitors")));
  EXPECT_EQ(rules->winner(), QStringLiteral("traitor"));
  client.shot(QStringLiteral("caravan_traitor_result"));
}
