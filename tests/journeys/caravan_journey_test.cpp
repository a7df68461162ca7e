// The caravan with one account and the stand-in players: picked from a voice
// room's game picker, joined from its card, a short game set up in the
// lobby and started; the member walks with the keys, calls a meeting at the
// button and votes, turns the crank of a task with the pointer, and the crew
// win on their tasks.
#include "journeys/journey_fixture.h"

#include "core/app_kernel/l10n.h"
#include "core/voice_session/voice_session.h"
#include "demo_games.h"
#include "features/games/caravan/domain/caravan_rules.h"
#include "features/games/caravan/presentation/caravan_page.h"
#include "features/games/caravan/presentation/caravan_task_dialog.h"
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

// Before the stand-in service is built: each caravan room seats two
// stand-ins, so with this member the game has its three.
struct CaravanJourneyStandIns {
  CaravanJourneyStandIns() { qputenv("TAVRUNE_DEMO_STAND_INS", "2"); }
  ~CaravanJourneyStandIns() { qunsetenv("TAVRUNE_DEMO_STAND_INS"); }
};

class CaravanJourney : private CaravanJourneyStandIns, public tavrune::journeys::SignedInJourney {};

// Rooms drawn from this seed make the member crew with the crank beside the
// fire as the one task, the other crew member the same one; "standin1" is
// the traitor.
constexpr quint32 kCaravanJourneySeed = 51;

QString valueShown(const char* row) {
  auto* label = JourneyClient::find<QLabel>(QStringLiteral("cvValue_") + QString::fromLatin1(row));
  return label ? label->text() : QString();
}

// Steps a lobby setting with its button until it shows `want`.
void stepSetting(const char* button, const char* row, const QString& want) {
  for (int i = 0; i < 30 && valueShown(row) != want; ++i) {
    const QString was = valueShown(row);
    JourneyClient::clickOn(QString::fromLatin1(button));
    if (!JourneyClient::settle([&] { return valueShown(row) != was; })) break;
  }
  EXPECT_EQ(valueShown(row), want) << button;
}

// Holds `key` down on the widget with the keyboard until `done`.
bool holdKeyUntil(Qt::Key key, const std::function<bool()>& done) {
  QWidget* keys = QApplication::focusWidget();
  if (!keys) return false;
  QTest::keyPress(keys, key);
  const bool reached = JourneyClient::settle(done, 8000);
  QTest::keyRelease(keys, key);
  return reached;
}

}  // namespace

TEST_F(CaravanJourney, AMemberPicksTheCaravanWalksMeetsVotesDoesATaskAndTheCrewWin) {
  if (stopped()) return;
  tavrune::testing::GameServer* server = DemoGameRooms::of(client.service()).server(QStringLiteral("caravan"));
  ASSERT_NE(server, nullptr);
  server->setSeed(kCaravanJourneySeed);
  openChannel(QStringLiteral("g-demo"), QStringLiteral("c-lounge"));
  ASSERT_TRUE(JourneyClient::settle([] { return VoiceSession::instance().channelId() == QLatin1String("c-lounge"); }));

  ASSERT_TRUE(JourneyClient::openGamePicker()) << "no game picker";
  JourneyClient::clickOn(QStringLiteral("gameTile_caravan"));
  // Played here, in the voice room, not as a match with strangers.
  auto* where = JourneyClient::waitFor<QDialog>(QStringLiteral("globalLaunchChoice"));
  ASSERT_NE(where, nullptr) << "the caravan asks where it is played";
  JourneyClient::click(where->findChild<QPushButton*>(QStringLiteral("globalLaunchChoice_2")));
  ASSERT_TRUE(client.settleReceived(QStringLiteral("POST"), QStringLiteral("/voice/activity/start")));
  EXPECT_TRUE(client.service().last("POST", "/voice/activity/start")->jsonObject().value("gameKey").toString().startsWith(
      QLatin1String("caravan")));
  QWidget* join = JourneyClient::waitFor(QStringLiteral("gameEntryJoin"), 8000);
  ASSERT_NE(join, nullptr) << "no caravan card in the voice room";
  JourneyClient::click(join);
  auto* page = JourneyClient::waitFor<tavrune::CaravanPage>(QStringLiteral("caravanPage"), 8000);
  ASSERT_NE(page, nullptr) << "the game page did not open";
  CaravanController& me = page->controller();
  const QString self = client.account().username;

  // The lobby: the two stand-ins wait in it and the member who started the
  // game is in; it sets up a short game with one task each and the longest
  // kill cooldown.
  ASSERT_TRUE(JourneyClient::settle([&] { return me.view().joined.size() == 3 && me.view().joined.contains(self); }, 8000))
      << "the lobby is not the stand-ins and the member";
  stepSetting("cvLess_tasks", "tasks", QStringLiteral("1"));
  stepSetting("cvMore_cooldown", "cooldown", QStringLiteral("60s"));
  client.shot(QStringLiteral("caravan_journey_lobby"));
  JourneyClient::clickOn(QStringLiteral("cvStart"));
  ASSERT_TRUE(JourneyClient::settle([&] { return me.inPlay(); }, 10000)) << "the game did not start";
  auto* rules = static_cast<tavrune::testing::CaravanRoomRules*>(server->rules(QStringLiteral("c-lounge")));
  ASSERT_NE(rules, nullptr);
  ASSERT_FALSE(rules->isTraitor(self)) << "the seed no longer makes the member crew";
  ASSERT_EQ(rules->tasksOf(self), QStringList{QStringLiteral("crank_mid")}) << "the seed gave another task";
  EXPECT_EQ(me.myTasks(), QStringList{QStringLiteral("crank_mid")});

  // The keys belong to the world in play: a step down from the fire reaches
  // the service, and the button is still within reach. Without a window
  // manager nothing hands the activation back to the window when the launch
  // choice closed, so it is handed back here as a desktop would.
  page->window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(page->window()));
  ASSERT_TRUE(JourneyClient::settle([] {
    QWidget* focused = QApplication::focusWidget();
    return focused && focused->objectName() == QLatin1String("caravanGame");
  })) << "the world has no keyboard focus: "
         << tavrune::testing::user_click_detail::describe(QApplication::focusWidget());
  const double startY = rules->positionOf(self).y;
  ASSERT_TRUE(holdKeyUntil(Qt::Key_S, [&] { return me.myPos.y > startY + 30; })) << "S did not walk";
  ASSERT_TRUE(JourneyClient::settle([&] { return rules->positionOf(self).y > startY + 20; }))
      << "the walk did not reach the service";
  client.shot(QStringLiteral("caravan_journey_play"));

  // A meeting at the button, and a vote against the traitor.
  ASSERT_TRUE(JourneyClient::settle([&] { return me.canEmergency(); }));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_C);
  ASSERT_TRUE(JourneyClient::settle([&] { return me.view().phase == QLatin1String("meeting"); }))
      << "C called no meeting";
  QString traitor;
  for (const QString& name : me.view().alive) {
    if (rules->isTraitor(name)) traitor = name;
  }
  ASSERT_FALSE(traitor.isEmpty());
  QPushButton* vote = nullptr;
  ASSERT_TRUE(JourneyClient::settle([&] {
    for (QWidget* card : page->findChildren<QWidget*>(QStringLiteral("cvVoteCard"))) {
      if (card->isVisible() && card->property("name").toString() == traitor) vote = card->findChild<QPushButton*>("cvVote");
    }
    return vote && vote->isEnabled();
  })) << "no vote for the traitor";
  client.shot(QStringLiteral("caravan_journey_meeting"));
  JourneyClient::click(vote);
  ASSERT_TRUE(JourneyClient::settle([&] { return me.view().votes.value(self).has_value() || me.inPlay(); }))
      << "the vote did not reach the room";
  // The stand-ins skip: one vote is not more than their two skips.
  ASSERT_TRUE(JourneyClient::settle([&] { return me.inPlay(); }, 8000)) << "the meeting did not end";
  EXPECT_TRUE(rules->isAlive(traitor));

  // On down to the crank, with the keys again.
  ASSERT_TRUE(JourneyClient::settle([] {
    QWidget* focused = QApplication::focusWidget();
    return focused && focused->objectName() == QLatin1String("caravanGame");
  })) << "the keys did not come back to the world after the meeting";
  ASSERT_TRUE(holdKeyUntil(Qt::Key_S, [&] { return me.taskHere() == QLatin1String("crank_mid"); }))
      << "S did not reach the crank";
  const tavrune::CvVec crankAt = tavrune::CaravanMap::active().stations.at(5).pos;
  ASSERT_EQ(tavrune::CaravanMap::active().stations.at(5).id, QStringLiteral("crank_mid"));
  ASSERT_TRUE(JourneyClient::settle([&] { return rules->positionOf(self).dist(crankAt) <= tavrune::kCvTaskReach; }))
      << "the service has the member elsewhere";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_E);
  auto* dialog = JourneyClient::waitFor<tavrune::CaravanTaskDialog>(QStringLiteral("cvTaskDialog"));
  ASSERT_NE(dialog, nullptr) << "E opened no task";
  QWidget* crank = JourneyClient::waitFor(QStringLiteral("cvCrankHold"));
  ASSERT_NE(crank, nullptr) << "the crank task shows no crank";
  client.shot(QStringLiteral("caravan_journey_task"));
  // The crank turns while the button is held.
  tavrune::testing::UserPress hold;
  hold.whileHeld = [&] {
    EXPECT_TRUE(JourneyClient::settle([&] { return dialog->won(); }, 8000)) << "holding the crank did not finish it";
  };
  JourneyClient::press(crank, hold);
  ASSERT_TRUE(JourneyClient::settle([&] { return server->count(QStringLiteral("task")) == 1; }))
      << "the won task did not reach the room";
  EXPECT_TRUE(me.doneLocal().contains(QStringLiteral("crank_mid")));
  // The task closes by itself: the walk keys reach the world again without
  // a click on it first.
  ASSERT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("cvTaskDialog")) == nullptr; }))
      << "the won task stayed open";
  ASSERT_TRUE(JourneyClient::settle([] {
    QWidget* focused = QApplication::focusWidget();
    return focused && focused->objectName() == QLatin1String("caravanGame");
  })) << "the keys did not come back to the world after the task";
  if (me.view().phase == QLatin1String("play")) {
    const double before = me.myPos.y;
    EXPECT_TRUE(holdKeyUntil(Qt::Key_W, [&] { return me.myPos.y < before - 20 || me.view().phase != "play"; }))
        << "W did not walk after the task";
  }

  // The other crew member finishes its own task: the crew win.
  ASSERT_TRUE(JourneyClient::settle([&] { return me.view().phase == QLatin1String("end"); }, 30000))
      << "the game did not end";
  auto* winner = JourneyClient::waitFor<QLabel>(QStringLiteral("cvWinner"));
  ASSERT_NE(winner, nullptr) << "no result screen";
  EXPECT_EQ(winner->text(), tavrune::L10n::t(QStringLiteral("cv_win_crew")));
  EXPECT_EQ(rules->winner(), QStringLiteral("crew"));
  client.shot(QStringLiteral("caravan_journey_result"));
}
