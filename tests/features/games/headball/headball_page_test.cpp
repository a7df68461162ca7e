// The headball page and controller against the stand-in's room over
// loopback: Alice on the page (the session token), Bob and Carol on
// controllers. The room steps on the fixture's virtual clock.
#include "core/secure_token_store/secure_token_store.h"
#include "core/server/server_config.h"
#include "features/games/headball/domain/headball_game.h"
#include "features/games/headball/presentation/controllers/headball_controller.h"
#include "features/games/headball/presentation/headball_hud.h"
#include "features/games/headball/presentation/headball_page.h"
#include "features/games/headball/presentation/headball_view.h"
#include "shared/a11y/focus_flow.h"
#include "shared/view_shots.h"
#include "shared/widgets/ui_test_fixture.h"
#include "support/api_base.h"
#include "support/fake_service.h"
#include "support/game_server.h"
#include "support/headball_room_rules.h"
#include "support/test_async.h"
#include "support/voice_session_as.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace tavrune {
namespace {

using testing::spinUntil;

// Puts one page and up to two bare controllers into the same room. Members are destroyed in
// reverse order of declaration, so the server goes before the service it was built on, and the
// controllers go before their voice sessions.
class HeadballPageTest : public testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    testing::pointApiAt(service.baseUrl());
    for (const char* name : {"alice", "bob", "carol"}) {
      // The token takes the first letter of the name, so "bob" signs in with "tok-b". The tests
      // write these tokens out, and a fourth user would need a new initial.
      server.addUser(QStringLiteral("tok-") + QLatin1Char(name[0]), QString::fromLatin1(name));
    }
    SecureTokenStore::setCurrentToken(QStringLiteral("tok-a"));
    aliceVoice = testing::voiceSessionAs(service, QStringLiteral("alice"));
    bobVoice = testing::voiceSessionAs(service, QStringLiteral("bob"));
    carolVoice = testing::voiceSessionAs(service, QStringLiteral("carol"));
  }
  // The page and the controllers go first, while the voice sessions they were built on still
  // exist. A test may have deleted the page already; the QPointer is then null and the delete does
  // nothing. The token and the addresses are process-wide, so they are put back for the next test.
  void TearDown() override {
    delete page;
    bob.reset();
    carol.reset();
    SecureTokenStore::clearCurrent();
    ServerConfig::setAddresses(ServiceAddresses::defaults());
    UiTest::TearDown();
  }
  std::unique_ptr<HeadballController> player(VoiceSession& voice, const char* token) {
    const QString t = QString::fromLatin1(token);
    // The lambda holds its own copy of the token, because the controller may ask for it long after
    // this function has returned.
    auto c = std::make_unique<HeadballController>(voice, room, [t]() -> std::optional<QString> { return t; });
    c->start();
    return c;
  }
  void openPage() {
    // The window is the page's parent. `room` is read at this moment, so a test that wants another
    // room sets it before calling this.
    page = new HeadballPage(*aliceVoice, room, window());
    page->resize(window()->size());
    page->show();
  }
  // `from` challenges `to` and `to` accepts; the page sees the match.
  void match(HeadballController& from, HeadballController& to) {
    // The order matters: the room refuses a challenge to someone who has not joined, and an accept
    // from someone who was not challenged. Each step therefore waits until the controller
    // concerned has seen the one before. The challenger ends up in seat 0 and the accepter in seat
    // 1.
    ASSERT_TRUE(spinUntil([&] { return from.state().joined.size() >= 2 && to.state().joined.size() >= 2; }));
    from.challenge(to.me());
    ASSERT_TRUE(spinUntil([&] { return to.state().chTo == to.me(); }));
    to.accept();
    ASSERT_TRUE(spinUntil([&] { return page->controller().playing(); }));
    testing::settlePosted();
  }
  // Raw input frames of one user, by name and not by token, in the order the server lists them.
  // Joins, challenges and resets are left out, so the size counts inputs alone.
  QStringList inputsOf(const QString& user) const {
    QStringList out;
    for (const auto& f : server.frames()) {
      if (f.user == user && f.op() == QLatin1String("input")) out.append(f.text);
    }
    return out;
  }
  // The cast is unchecked; it holds because the factory given to `server` builds this very type.
  // The lookup follows the current value of `room`.
  testing::HeadballRoomRules& rules() { return *static_cast<testing::HeadballRoomRules*>(server.rules(room)); }
  // A missing widget counts as not shown, so a false result covers both a hidden widget and one
  // that was never built. Visibility is taken relative to the page, whatever the state of the
  // window above it.
  bool shown(const char* name) const {
    auto* w = page->findChild<QWidget*>(QLatin1String(name));
    return w && w->isVisibleTo(page);
  }

  // Read by openPage(), player() and rules() each time they are called, so changing it moves all
  // three to another room.
  QString room = QStringLiteral("vc-headball");
  testing::FakeService service;
  testing::GameServer server{service, QString::fromLatin1(testing::kHeadballGameKey),
                             [](const testing::GameRoomEnv& env) {
                               return std::make_unique<testing::HeadballRoomRules>(env);
                             }};
  std::unique_ptr<VoiceSession> aliceVoice;
  std::unique_ptr<VoiceSession> bobVoice;
  std::unique_ptr<VoiceSession> carolVoice;
  std::unique_ptr<HeadballController> bob;
  std::unique_ptr<HeadballController> carol;
  // Does not own the page. It turns null when the page is deleted, by a test or by its parent
  // window.
  QPointer<HeadballPage> page;
};

TEST_F(HeadballPageTest, ChallengeAcceptAndPlayOnTheRoomsClock) {
  openPage();
  bob = player(*bobVoice, "tok-b");
  ASSERT_TRUE(spinUntil([&] { return shown("gameChallengeLobby"); }));
  match(page->controller(), *bob);
  EXPECT_TRUE(shown("headballGame"));
  EXPECT_TRUE(page->controller().state().freeze);
  EXPECT_TRUE(page->hud()->look().kickOff);
  EXPECT_TRUE(shown("headballJump"));
  // Seats follow the challenge: Alice asked, so she has seat 0, and Bob, who accepted, has seat 1.
  EXPECT_EQ(page->controller().myIndex(), 0);
  EXPECT_EQ(bob->myIndex(), 1);

  // The kick-off pause runs out on the room's clock, then Alice runs right.
  const int before = server.statesSentTo(1);
  // Turns the pause from steps at 60 a second into milliseconds. The integer division rounds down,
  // and the extra 100 ms more than makes up for it.
  advance(testing::HeadballRoomRules::kFreezeSteps * 1000 / 60 + 100);
  ASSERT_TRUE(spinUntil([&] { return !page->controller().state().freeze; }));
  EXPECT_GT(server.statesSentTo(1), before);
  page->view()->setFocus();
  QTest::keyPress(page->view(), Qt::Key_D);
  ASSERT_TRUE(spinUntil([&] { return rules().seats()[0].move == 1; }));
  for (int i = 0; i < 10; ++i) advance(testing::HeadballRoomRules::kStateMs);
  // value(0) gives a default player when the list is empty, so polling cannot run off its end.
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().players.value(0).x > 308; }));
  // Both sides read the same match.
  ASSERT_TRUE(spinUntil([&] { return bob->state().players.value(0).x == page->controller().state().players.value(0).x; }));
  QTest::keyRelease(page->view(), Qt::Key_D);
  // The room keeps the last move it was told, so the release has to arrive as a move of 0 or the
  // seat would run on.
  ASSERT_TRUE(spinUntil([&] { return rules().seats()[0].move == 0; }));
}

TEST_F(HeadballPageTest, AWatcherHasNoControlsAndSendsNothing) {
  openPage();
  bob = player(*bobVoice, "tok-b");
  carol = player(*carolVoice, "tok-c");
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().joined.size() == 3; }));
  bob->challenge(QStringLiteral("carol"));
  ASSERT_TRUE(spinUntil([&] { return carol->state().chTo == QLatin1String("carol"); }));
  carol->accept();
  ASSERT_TRUE(spinUntil([&] { return page->controller().playing(); }));
  testing::settlePosted();
  EXPECT_TRUE(shown("headballGame"));
  EXPECT_FALSE(shown("headballJump"));
  EXPECT_FALSE(shown("headballLeft"));
  EXPECT_EQ(page->hud()->look().leftName, "bob");
  EXPECT_EQ(page->hud()->look().rightName, "carol");
  // These calls go straight to the game, past the hidden buttons. Hiding the controls is not
  // enough: the layers below must hold a watcher's moves back too.
  page->game().pressMove(1);
  page->game().requestJump();
  page->game().requestKick();
  testing::settlePosted();
  EXPECT_TRUE(inputsOf("alice").isEmpty());
}

// A name found after the two seats is a watcher's: no move goes out and the
// score bar reads seats 0 and 1, never past the scores.
TEST_F(HeadballPageTest, AUserListedAfterTheTwoSeatsWatches) {
  openPage();
  // Waits until the room's own first state is out, so that the handwritten one below follows it
  // and is not replaced by it.
  ASSERT_TRUE(spinUntil([&] { return server.openConnections() == 1 && server.statesSentTo(1) > 0; }));
  server.sendText(QStringLiteral(R"({"t":"state","phase":"play","players":[{"id":"bob"},{"id":"carol"},)"
                                 R"({"id":"alice"}],"scores":[2,1]})"));
  ASSERT_TRUE(spinUntil([&] { return page->controller().playing(); }));
  testing::settlePosted();
  // Alice is entry 2 of the list, yet her index has to be -1 and not 2, since the scores have
  // entries 0 and 1 only.
  EXPECT_EQ(page->controller().myIndex(), -1);
  EXPECT_FALSE(page->controller().amPlayer());
  // Called on the controller itself, one layer below the game, so the controller alone has to keep
  // the move from going out.
  page->controller().setMove(1);
  EXPECT_EQ(page->hud()->look().leftScore, 2);
  EXPECT_EQ(page->hud()->look().rightScore, 1);
  EXPECT_FALSE(page->hud()->look().controls);
  testing::settlePosted();
  EXPECT_TRUE(inputsOf("alice").isEmpty());
}

TEST_F(HeadballPageTest, MovesGoOutOnceAndAHeldRunIsSentAgainAfterAReconnect) {
  openPage();
  bob = player(*bobVoice, "tok-b");
  match(page->controller(), *bob);
  // Two calls, one frame: the 5 must never reach the room as it is, and the room hears a move of 1
  // exactly once.
  page->controller().setMove(5);
  page->controller().setMove(1);
  ASSERT_TRUE(spinUntil([&] { return inputsOf("alice").size() == 1; }));
  EXPECT_EQ(inputsOf("alice").first(), R"({"op":"input","move":1})");
  page->controller().jump();
  ASSERT_TRUE(spinUntil([&] { return inputsOf("alice").size() == 2; }));
  // The jump frame repeats the held move, because the room refuses an input that has none. The
  // comparison is on the raw text, so the order of the keys counts as well.
  EXPECT_EQ(inputsOf("alice").last(), R"({"op":"input","move":1,"jump":true})");

  // The link drops while the key is held: nothing changes on the keyboard.
  const int connections = server.connectionCount();
  // Connection 1 is the page's, since the page was opened before Bob joined.
  server.dropLink(1);
  ASSERT_TRUE(spinUntil([&] { return page->controller().socket().reconnectPending(); }));
  advance(testing::HeadballRoomRules::kStateMs + 400);
  // connectionCount() grows with each new link and does not fall when one drops, so a higher
  // number means that the page has reconnected.
  ASSERT_TRUE(spinUntil([&] { return server.connectionCount() > connections && inputsOf("alice").size() == 3; }));
  // Only the held run is repeated. The jump was a single press and must not happen a second time
  // because the link came back.
  EXPECT_EQ(inputsOf("alice").last(), R"({"op":"input","move":1})");
  // Connections are numbered from 1, so the count is also the number of the newest one. The input
  // has to be the last frame on it.
  EXPECT_EQ(server.framesOf(server.connectionCount()).last().op(), "input");
}

// The game service away for 8 s: the room keeps trying at up to 2.4 s
// while the page shows it is reconnecting, never the error, and comes back
// by itself once the service is there again.
TEST_F(HeadballPageTest, AnOutageOfEightSecondsHealsByItselfUnderTheReconnectingState) {
  openPage();
  bob = player(*bobVoice, "tok-b");
  match(page->controller(), *bob);
  // Checked before the outage too, so that seeing the overlay later really means that the dropped
  // link brought it up.
  EXPECT_FALSE(shown("game_reconnecting"));
  const QString path = QStringLiteral("/") + QString::fromLatin1(testing::kHeadballGameKey) + QStringLiteral("/ws");
  // Every attempt to open the socket now gets a 503, until the same call with 0 lifts it.
  service.refuseUpgrades(path, 503);
  const int connections = server.connectionCount();
  server.dropLink(1);
  ASSERT_TRUE(spinUntil([&] { return page->controller().socket().reconnectPending(); }));
  testing::settlePosted();
  EXPECT_TRUE(shown("game_reconnecting"));
  // Meanwhile the match goes on in the room: a shot flies into Bob's goal.
  rules().unfreeze();
  // The ball starts near the right goal and flies towards it. A goal there counts for seat 0,
  // which is Alice, while her page has no link to hear of it.
  rules().placeBall(1190, 430, 1100, 0);
  // The clock moves in twenty steps of 400 ms, not in one jump, so an error view that came up only
  // briefly would be caught as well.
  for (qint64 away = 0; away < 8000; away += 400) {
    advance(400);
    testing::settlePosted();
    ASSERT_FALSE(shown("gameErrorView")) << "after " << away + 400 << " ms";
  }
  // The five waits add up to 6000 ms, which fits into the 8 s. A sixth wait of 2400 ms would end
  // at 8400 ms, so five refusals are what can be relied on.
  ASSERT_TRUE(spinUntil([&] { return service.refusedUpgrades() >= 5; })) << "400, 800, 1200, 1600 and 2000 ms";
  EXPECT_TRUE(shown("game_reconnecting"));
  // A refused upgrade is not counted as a connection.
  EXPECT_EQ(server.connectionCount(), connections);

  service.refuseUpgrades(path, 0);
  // 2400 ms is the longest wait between attempts, so a step of that length reaches the next one.
  // The loop stops at the first new connection and gives up after four steps.
  for (int step = 0; step < 4 && server.connectionCount() == connections; ++step) {
    advance(2400);
    testing::settlePosted();
  }
  ASSERT_TRUE(spinUntil([&] { return server.connectionCount() > connections; }));
  advance(testing::HeadballRoomRules::kStateMs);
  ASSERT_TRUE(spinUntil([&] { return !page->controller().socket().reconnecting(); }));
  testing::settlePosted();
  EXPECT_FALSE(shown("game_reconnecting"));
  EXPECT_FALSE(shown("gameErrorView"));
  EXPECT_TRUE(page->controller().playing());
  // Back on the match as the room has it now.
  EXPECT_EQ(rules().scores()[0], 1);
  // The goal fell while the link was down, so the score bar can only have it from a state sent
  // after the reconnect.
  ASSERT_TRUE(spinUntil([&] { return page->hud()->look().leftScore == 1; }));
  EXPECT_EQ(page->hud()->look().rightScore, 0);
}

TEST_F(HeadballPageTest, TheResultCardOffersANewGameOutsideMatchRoomsOnly) {
  QObject flowOwner;
  FocusFlow::install(&flowOwner);
  // focusWidget() returns null while no window of the application is active, and the focus check
  // below depends on it.
  QApplication::setActiveWindow(window());
  for (const QString r : {QStringLiteral("vc-headball"), QStringLiteral("mm:hb-1")}) {
    room = r;
    openPage();
    bob = player(*bobVoice, "tok-b");
    match(page->controller(), *bob);
    // In the "mm:" room the button must not exist at all; a hidden one would fail here.
    EXPECT_EQ(page->findChild<QToolButton*>("headballNewGame") != nullptr, r == QLatin1String("vc-headball"));
    // Alice scores until the match is hers.
    for (int goal = 0; goal < testing::HeadballRoomRules::kTarget; ++goal) {
      // Each goal brings a new kick-off with its pause, so the room is unfrozen and the positions
      // are set again in every round.
      rules().unfreeze();
      // Bob is put at 900, behind a ball that starts at 1250 and flies right, so he cannot stop
      // it.
      rules().placeSeat(1, HbBody{900, hb::kGroundY, 0, true});
      rules().placeBall(1250, 620, 900, 0);
      advance(testing::HeadballRoomRules::kStateMs * 12);
    }
    ASSERT_TRUE(spinUntil([&] { return page->controller().state().phase == QLatin1String("end"); })) << r.toStdString();
    testing::settlePosted();
    ASSERT_TRUE(shown("headballResult"));
    EXPECT_EQ(page->findChild<QLabel*>("headballResultLine")->text(), "You won!");
    auto* again = page->findChild<QPushButton*>("headballResultNewGame");
    if (r == QLatin1String("mm:hb-1")) {
      EXPECT_EQ(again, nullptr);
    } else {
      ASSERT_NE(again, nullptr);
      const int resets = server.count(QStringLiteral("reset"));
      // Pressed with the keys, as the player who kicked with them would: the
      // keys go back to the field for the next match.
      again->setFocus(Qt::TabFocusReason);
      // A push button fires when Space is released, so the full click is needed and not just the
      // press.
      QTest::keyClick(again, Qt::Key_Space);
      ASSERT_TRUE(spinUntil([&] { return server.count(QStringLiteral("reset")) == resets + 1; }));
      ASSERT_TRUE(spinUntil([&] { return page->controller().playing(); }));
      testing::settlePosted();
      ASSERT_TRUE(spinUntil([] {
        return QApplication::focusWidget() && QApplication::focusWidget()->objectName() == QLatin1String("headballGame");
      })) << "after New Game the keys go to "
          << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : std::string("nothing"));
    }
    // The QPointer does not own the page, so assigning the next one would leave this one alive in
    // its old room.
    delete page;
    bob.reset();
    testing::settlePosted();
  }
}

// The on-screen buttons stand in bands the field leaves them, under it or
// beside it, in both directions and at every size the page is given: in
// a voice room the page gets a part of the window, as low as 190.
TEST_F(HeadballPageTest, TheButtonsStandBesideOrUnderTheFieldNeverOverIt) {
  openPage();
  bob = player(*bobVoice, "tok-b");
  match(page->controller(), *bob);
  // Both wide and low shapes are here, because the room left for the buttons is beside the field
  // in some and under it in others.
  const QList<QSize> sizes{{1400, 900}, {820, 560}, {820, 440}, {465, 190}, {465, 185}, {560, 300}, {1000, 330}, {600, 205}, {520, 200}};
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    page->hud()->setLayoutDirection(direction);
    for (const QSize& size : sizes) {
      page->resize(size);
      testing::settlePosted();
      HeadballView* view = page->view();
      const QRect area = view->playArea();
      // The fit is worked out for the play area alone, so its offset counts from that area's
      // corner. The world can be taller than the area: at 1400 by 720 it starts at 52.8 and is
      // 691.2 high, ending at 744. Hence the cut to the area below.
      const HeadballFit fit = headballFit(area.width(), area.height());
      // The world as drawn: the pitch and the goals, inside the play area.
      const QRect world = QRectF(area.topLeft() + fit.offset, QSizeF(1400, 720) * fit.scale).toAlignedRect() & area;
      // An empty rectangle intersects nothing, so without this the overlap checks would pass
      // without testing anything.
      ASSERT_FALSE(world.isEmpty()) << size.width() << "x" << size.height();
      for (const char* name : {"headballLeft", "headballRight", "headballKick", "headballJump"}) {
        auto* button = page->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisibleTo(page)) << name;
        // A button's own position is relative to its parent; the field is in view coordinates, so
        // the button is mapped there first.
        const QRect at(button->mapTo(view, QPoint(0, 0)), button->size());
        EXPECT_FALSE(at.intersects(world)) << name << " over the field at " << size.width() << "x" << size.height()
                                           << (direction == Qt::RightToLeft ? " rtl" : "");
        // A button pushed out of the view would pass the overlap check, so it has to lie wholly
        // inside as well.
        EXPECT_TRUE(view->rect().contains(at)) << name << " outside the view at " << size.width() << "x"
                                               << size.height();
        EXPECT_FALSE(page->hud()->scoreBarRect().intersects(QRectF(at)))
            << name << " over the score bar at " << size.width() << "x" << size.height();
      }
      // Movement at the start side, actions at the end side.
      const int leftX = page->findChild<QWidget*>(QStringLiteral("headballLeft"))->x();
      const int jumpX = page->findChild<QWidget*>(QStringLiteral("headballJump"))->x();
      EXPECT_EQ(leftX < jumpX, direction == Qt::LeftToRight) << size.width() << "x" << size.height();
    }
  }
}

TEST_F(HeadballPageTest, Pictures) {
  // Without pictures asked for, this test fails; it is not skipped.
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  openPage();
  bob = player(*bobVoice, "tok-b");
  match(page->controller(), *bob);
  advance(testing::HeadballRoomRules::kFreezeSteps * 1000 / 60 + 100);
  page->game().pressMove(1);
  for (int i = 0; i < 20; ++i) advance(testing::HeadballRoomRules::kStateMs);
  ASSERT_TRUE(spinUntil([&] { return !page->controller().state().freeze; }));
  delete page;  // each picture opens the room afresh, in its language
  QPointer<HeadballPage> shot;
  QStringList paths;
  paths += testing::saveShots({QStringLiteral("headball_play"),
                               [&](QWidget* host) {
                                 // The match lives in the room and outlasts the deleted page, so a
                                 // new page finds it in play and needs no new challenge.
                                 shot = new HeadballPage(*aliceVoice, room, host);
                                 return shot.data();
                               },
                               {QSize(1400, 900), QSize(820, 440)},
                               [&] {
                                 ASSERT_TRUE(spinUntil([&] { return shot->controller().playing(); }));
                                 testing::settlePosted();
                                 for (int i = 0; i < 12; ++i) {
                                   // The clock moves and the frame is called by hand, so the
                                   // picture is taken after a fixed number of frames.
                                   advance(HeadballView::kFrameMs);
                                   shot->view()->frame();
                                 }
                               }});
  testing::expectShots(paths, 2);
}

}  // namespace
}  // namespace tavrune
