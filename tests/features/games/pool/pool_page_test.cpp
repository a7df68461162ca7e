// The pool page against the stand-in's room: Alice on the page (the session
// token), Bob and Carol on controllers. Gestures go to the table at the
// points the user sees.
#include "features/games/pool/presentation/pool_page.h"

#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <cmath>

#include "features/games/pool/domain/pool_aim.h"
#include "features/games/pool/presentation/pool_hud.h"
#include "features/games/pool/presentation/pool_view.h"
#include "pool_room_fixture.h"
#include "shared/a11y/live_line.h"
#include "shared/view_shots.h"

namespace tavrune {
namespace {

using testing::spinUntil;

// Drives the real page with mouse events and checks what its HUD, its controller and the room make
// of them. Alice exists here as the page itself, so the fixture's own controller for her stays
// empty, while Bob and Carol are plain controllers that need no widgets. A test usually opens the
// page, calls matchBob() to get a game with Alice to break, and then either makes gestures or
// changes the room's rules and broadcasts the result.
class PoolPageTest : public testing::PoolRoomTest {
 protected:
  void TearDown() override {
    // The page goes before the base tears down the things it was built on. Tests that delete it
    // early are fine too: the QPointer is null by then, and deleting null does nothing.
    delete page;
    PoolRoomTest::TearDown();
  }
  void openPage() {
    // The room's name is read here, so a test that wants another room must set it before calling
    // this.
    page = new PoolPage(*aliceVoice, room, window());
    page->resize(window()->size());
    page->show();
  }
  // Alice (the page) challenges Bob, who accepts.
  void matchBob() {
    bob = player(*bobVoice, "tok-b");
    // Both sides must be in the room before the challenge goes out, and each later step likewise
    // waits until the other side has seen the one before.
    ASSERT_TRUE(spinUntil([&] { return page->controller().state().joined.size() >= 2; }));
    page->controller().challenge("bob");
    ASSERT_TRUE(spinUntil([&] { return bob->state().chTo == "bob"; }));
    bob->accept();
    ASSERT_TRUE(spinUntil([&] { return page->controller().state().phase == "play"; }));
    // Queued layout work runs here, so that points computed by at() belong to the table's settled
    // place.
    testing::settlePosted();
  }
  bool shown(const char* name) const {
    // A widget that does not exist yet counts as not shown, which lets a test wait for a name
    // before the page has built it. Visibility is asked relative to the page, so the state of the
    // window around it does not matter.
    auto* w = page->findChild<QWidget*>(QLatin1String(name));
    return w && w->isVisibleTo(page);
  }
  // The view point over table point `t`.
  QPoint at(QPointF t) const { return page->view()->fit().toView(t).toPoint(); }
  // The button stays down at the end, so a test can look at the aim or change the turn in
  // mid-drag; release() finishes the gesture. Both ends are table points and at() maps them with
  // the fit of that moment.
  void drag(QPointF fromTable, QPointF toTable) {
    PoolView* v = page->view();
    QTest::mousePress(v, Qt::LeftButton, {}, at(fromTable));
    QTest::mouseMove(v, at((fromTable + toTable) / 2));
    QTest::mouseMove(v, at(toTable));
  }
  void release(QPointF table) { QTest::mouseRelease(page->view(), Qt::LeftButton, {}, at(table)); }

  QPointer<PoolPage> page;
};

TEST_F(PoolPageTest, TheLobbysChallengeButtonStartsTheGame) {
  openPage();
  bob = player(*bobVoice, "tok-b");
  ASSERT_TRUE(spinUntil([&] { return shown("gameChallenge_bob"); }));
  auto* challenge = page->findChild<QAbstractButton*>("gameChallenge_bob");
  // The click position is in the button's own coordinates, hence the centre of its own rectangle.
  QTest::mouseClick(challenge, Qt::LeftButton, {}, challenge->rect().center());
  ASSERT_TRUE(spinUntil([&] { return bob->state().chTo == "bob"; }));
  bob->accept();
  ASSERT_TRUE(spinUntil([&] { return shown("poolTable"); }));
  // The challenger breaks, so the turn is Alice's, and with no groups set yet the pill calls the
  // table open.
  EXPECT_TRUE(page->hud()->look().myTurn);
  EXPECT_EQ(page->hud()->look().turnText, "Your turn   ·   Table open");
  EXPECT_EQ(page->hud()->look().hint, "Pull back to aim, release to shoot");
}

// The lobby's column is 460 wide where the page allows it, at the smallest
// window too: its cards whole, no sideways scrolling.
TEST_F(PoolPageTest, TheLobbyKeepsItsWidthAtTheSmallestWindow) {
  openPage();
  bob = player(*bobVoice, "tok-b");
  ASSERT_TRUE(spinUntil([&] { return shown("gameChallenge_bob"); }));
  // A challenge addressed to Alice brings up the card with the accept button, so both cards are
  // there to be measured.
  bob->challenge("alice");
  ASSERT_TRUE(spinUntil([&] { return shown("gameChallengeAccept"); }));
  testing::settlePosted();
  auto* lobby = page->findChild<QScrollArea*>(QStringLiteral("gameChallengeLobby"));
  ASSERT_NE(lobby, nullptr);
  EXPECT_FALSE(lobby->horizontalScrollBar()->isVisible());
  for (const char* name : {"gameRoomCard", "gameChallengeCard"}) {
    auto* card = page->findChild<QWidget*>(QLatin1String(name));
    ASSERT_NE(card, nullptr) << name;
    // The card's rectangle is moved into the viewport's coordinates; if the viewport contains it,
    // no edge is cut off or scrolled away.
    const QRect inViewport(card->mapTo(lobby->viewport(), QPoint()), card->size());
    // The bound leaves 20 of the column's 460 for spacing around the card.
    EXPECT_GE(card->width(), 440) << name;
    EXPECT_TRUE(lobby->viewport()->rect().contains(inViewport)) << name;
  }
}

TEST_F(PoolPageTest, PullingBackAimsAndTheReleaseShootsOnce) {
  openPage();
  matchBob();
  // 260 units behind the cue ball, to its left: half power, towards +x.
  drag(QPointF(700, 650), QPointF(240, 500));
  PoolController& c = page->controller();
  EXPECT_TRUE(c.aiming());
  // The aim depends on where the pointer is relative to the cue ball, not on where the press
  // began. The cue ball is at (500, 500), so a pointer at (240, 500) is 500 - 240 = 260 units
  // behind it, and the shot goes the opposite way, at angle 0. The tolerance covers the rounding
  // of table points to whole pixels.
  EXPECT_NEAR(c.aimPower(), 0.5, 0.02);
  EXPECT_NEAR(c.aimAngle(), 0, 0.02);
  release(QPointF(240, 500));
  EXPECT_FALSE(c.aiming());
  ASSERT_TRUE(spinUntil([&] { return c.playingBack(); }));
  EXPECT_EQ(page->hud()->look().playback, true);
  EXPECT_EQ(sent("alice", "shot").size(), 1);
  // The power in the frame the room received must be the one the drag showed, not a value worked
  // out anew.
  EXPECT_NEAR(QJsonDocument::fromJson(sent("alice", "shot").first().toUtf8())["power"].toDouble(), 0.5, 0.02);
  // A drag during the playback aims nothing and sends nothing.
  drag(QPointF(300, 300), QPointF(100, 100));
  release(QPointF(100, 100));
  EXPECT_EQ(sent("alice", "shot").size(), 1);
}

TEST_F(PoolPageTest, ADragHeldAsTheTurnPassesLeavesNoAimForTheNextTurn) {
  openPage();
  matchBob();
  PoolController& c = page->controller();
  drag(QPointF(700, 650), QPointF(300, 500));
  ASSERT_TRUE(c.aiming());
  // The turn passes while the pointer is still down.
  rules().setTurn("bob");
  // The broadcast carries the changed turn to the clients; the wait that follows makes sure the
  // page has it before the pointer is let go.
  server.broadcast(room);
  ASSERT_TRUE(spinUntil([&] { return !c.canAct(); }));
  // The release comes when the page may no longer act, so it has to drop the aim without sending a
  // shot.
  release(QPointF(300, 500));
  EXPECT_FALSE(c.aiming());
  rules().setTurn("alice");
  server.broadcast(room);
  // Getting the turn back is the moment at which a leftover aim would be drawn again.
  ASSERT_TRUE(spinUntil([&] { return c.canAct(); }));
  EXPECT_FALSE(c.aiming()) << "the old cue came back";
  EXPECT_TRUE(sent("alice", "shot").isEmpty());
}

TEST_F(PoolPageTest, ATapPlacesTheCueBallOnlyWhileItIsInHandOnTheUsersTurn) {
  openPage();
  matchBob();
  PoolController& c = page->controller();
  // Not in hand: a tap does nothing.
  QTest::mouseClick(page->view(), Qt::LeftButton, {}, at(QPointF(300, 300)));
  // Nothing visible is expected here, so there is no condition to wait for; queued work is run
  // before the sent frames are counted.
  testing::settlePosted();
  EXPECT_TRUE(sent("alice", "placecue").isEmpty());
  rules().setInHand(true);
  // Ball in hand and the other player's turn go out in one broadcast, so the page never sees the
  // ball in hand on Alice's own turn at this stage.
  rules().setTurn("bob");
  server.broadcast(room);
  ASSERT_TRUE(spinUntil([&] { return c.state().inHand && !c.isMyTurn(); }));
  QTest::mouseClick(page->view(), Qt::LeftButton, {}, at(QPointF(300, 300)));
  testing::settlePosted();
  EXPECT_TRUE(sent("alice", "placecue").isEmpty()) << "the other player's ball in hand";
  rules().setTurn("alice");
  server.broadcast(room);
  ASSERT_TRUE(spinUntil([&] { return c.canAct(); }));
  EXPECT_EQ(page->hud()->look().hint, "Ball in hand: tap the table to place the cue ball");
  QTest::mouseClick(page->view(), Qt::LeftButton, {}, at(QPointF(300, 300)));
  // The tap was rounded to a whole pixel, so the ball lands within a few table units of 300 and
  // not exactly on it.
  ASSERT_TRUE(spinUntil([&] { return c.cueBall() && std::abs(c.cueBall()->x - 300) < 3; }));
  EXPECT_NEAR(c.cueBall()->y, 300, 3);
}

TEST_F(PoolPageTest, APressOnThePillsDoesNotAimButTheChipStripLetsItThrough) {
  openPage();
  matchBob();
  PoolController& c = page->controller();
  PoolHud* hud = page->hud();
  const QPoint pill(hud->width() / 2, 20);
  // Guards the test itself: if the layout moved the pill away from this point, the check that
  // nothing is aimed would prove nothing.
  ASSERT_TRUE(hud->takesPointer(pill));
  // The events go straight to the view, past Qt's own choice of the widget under the pointer, so
  // the stacking of HUD and table cannot be what stops the aim.
  QTest::mousePress(page->view(), Qt::LeftButton, {}, pill);
  // The pointer leaves the pill during the drag and there is still no aim: where the press landed
  // decides.
  QTest::mouseMove(page->view(), pill + QPoint(0, 120));
  EXPECT_FALSE(c.aiming());
  QTest::mouseRelease(page->view(), Qt::LeftButton, {}, pill + QPoint(0, 120));
  const QPoint chips(hud->width() / 2, 66);
  EXPECT_FALSE(hud->takesPointer(chips));
  QTest::mousePress(page->view(), Qt::LeftButton, {}, chips);
  QTest::mouseMove(page->view(), chips + QPoint(0, 120));
  EXPECT_TRUE(c.aiming());
  QTest::mouseRelease(page->view(), Qt::LeftButton, {}, chips + QPoint(0, 120));
}

TEST_F(PoolPageTest, TheHudNamesTheMoverTheGroupAndTheFoul) {
  // The last entry is a reason the HUD has no words for: it is still flagged as a foul, but its
  // text is empty.
  const struct {
    const char* foul;
    const char* text;
  } fouls[] = {
      {"scratch", "Foul: the cue ball was potted"}, {"no_rail", "Foul: no ball reached a cushion"}, {"kicked", ""}};
  openPage();
  matchBob();
  for (const auto& f : fouls) {
    // This state goes to the page's connection alone and leaves the room's own rules as they were.
    // The group is filed under "Alice" while the user is "alice", so the pill can say "You pot
    // stripes" only if names are matched without regard to case.
    ASSERT_TRUE(server.sendText(QStringLiteral(R"({"t":"state","phase":"play","players":["alice","bob"],)"
                                               R"("turn":"bob","groups":{"Alice":"stripe"},"foul":"%1"})")
                                    .arg(QLatin1String(f.foul)),
                                1));
    ASSERT_TRUE(spinUntil([&] { return page->controller().state().foul == QLatin1String(f.foul); }));
    EXPECT_TRUE(page->hud()->look().foul);
    EXPECT_EQ(page->hud()->look().foulText, f.text);
    EXPECT_EQ(page->hud()->look().turnText, "bob · to play   ·   You pot stripes");
    // The hidden line for screen readers must say the same words as the pill.
    EXPECT_EQ(liveLineSaid(page->hud()), page->hud()->look().turnText) << "the turn is not heard";
  }
  // A watcher's pill has no group part.
  carol = player(*carolVoice, "tok-c");
  ASSERT_TRUE(spinUntil([&] { return carol->state().phase == "play"; }));
  // Carol has the room's real state, not the ones made up above, so the turn has to be changed in
  // the room for her to see it.
  rules().setTurn("bob");
  server.broadcast(room);
  ASSERT_TRUE(spinUntil([&] { return carol->state().turn == "bob"; }));
  EXPECT_FALSE(carol->amPlayer());
  // The look is computed from a controller alone, so a watcher's HUD can be checked without
  // opening a second page.
  EXPECT_EQ(poolHudLook(*carol).turnText, "bob · to play");
  EXPECT_TRUE(poolHudLook(*carol).hint.isEmpty());
}

TEST_F(PoolPageTest, AWatcherSeesTheGameAndSendsNothing) {
  openPage();
  bob = player(*bobVoice, "tok-b");
  carol = player(*carolVoice, "tok-c");
  // All three must be present before Bob challenges Carol, so that Alice is in the room but
  // outside the game.
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().joined.size() == 3; }));
  bob->challenge("carol");
  ASSERT_TRUE(spinUntil([&] { return carol->state().chTo == "carol"; }));
  carol->accept();
  ASSERT_TRUE(spinUntil([&] { return shown("poolTable"); }));
  PoolController& c = page->controller();
  EXPECT_FALSE(c.amPlayer());
  EXPECT_FALSE(c.canAct());
  EXPECT_EQ(page->hud()->look().turnText, "bob · to play");
  EXPECT_TRUE(page->hud()->look().hint.isEmpty());
  // The same gesture aims at half power when Alice is a player; as a watcher she gets no aim from
  // it.
  drag(QPointF(700, 650), QPointF(240, 500));
  EXPECT_FALSE(c.aiming());
  release(QPointF(240, 500));
  QTest::mouseClick(page->view(), Qt::LeftButton, {}, at(QPointF(300, 300)));
  testing::settlePosted();
  EXPECT_TRUE(sent("alice", "shot").isEmpty());
  EXPECT_TRUE(sent("alice", "placecue").isEmpty());
  // Both players' shot plays back on the watcher's table too.
  ASSERT_TRUE(spinUntil([&] { return bob->canAct(); }));
  bob->setAim(0, 0.9);
  bob->shoot();
  ASSERT_TRUE(spinUntil([&] { return c.playingBack(); }));
  // The page and Carol each play the shot back for themselves, and a new turn shows only after
  // that, so both are run to the end before the turns are compared.
  playOut(c);
  playOut(*carol);
  ASSERT_TRUE(spinUntil(
      [&] { return c.state().turn == rules().turn() && carol->state().turn == rules().turn() && !c.playingBack(); }));
}

TEST_F(PoolPageTest, TheResultAndTheNewGameButtonsOutsideMatchRoomsOnly) {
  for (const QString r : {QStringLiteral("vc-pool"), QStringLiteral("mm:pool-1")}) {
    // Set before openPage() and matchBob(), since the page, Bob and rules() all look the room up
    // by this name.
    room = r;
    openPage();
    matchBob();
    EXPECT_EQ(page->findChild<QToolButton*>("poolNewGame") != nullptr, r == QLatin1String("vc-pool"));
    // Alice pots the black after her group is down.
    QList<testing::PoolSimBall> balls{{0, 1000, 400}, {8, 1000, 200}};
    for (int id = 1; id < 16; ++id) {
      // Every other ball is already down, so Alice's solids are finished and the black is legal to
      // pot.
      if (id != 8) balls.append(testing::PoolSimBall{id, 0, 0, 0, 0, true});
    }
    rules().setBalls(balls);
    // With the break over and the groups fixed, the referee judges the coming shot as one late in
    // a game.
    rules().setBreakShot(false);
    rules().setGroups({{"alice", "solid"}, {"bob", "stripe"}});
    server.broadcast(room);
    // The cue ball's new y of 400 is the sign that the broadcast has arrived; dragging earlier
    // would aim from its old place.
    ASSERT_TRUE(spinUntil([&] { return page->controller().cueBall() && page->controller().cueBall()->y == 400; }));
    // The pointer ends 300 units below the cue ball at (1000, 400), so the shot goes straight up,
    // through the black at (1000, 200) and into the top middle pocket at (1000, 0).
    drag(QPointF(1000, 450), QPointF(1000, 700));
    release(QPointF(1000, 700));
    ASSERT_TRUE(spinUntil([&] { return page->controller().playingBack(); }));
    playOut(page->controller());
    ASSERT_TRUE(spinUntil([&] { return shown("poolResult"); })) << r.toStdString();
    EXPECT_EQ(page->findChild<QLabel*>("poolResultLine")->text(), "You won!");
    auto* again = page->findChild<QPushButton*>("poolResultNewGame");
    if (r == QLatin1String("mm:pool-1")) {
      EXPECT_EQ(again, nullptr);
    } else {
      ASSERT_NE(again, nullptr);
      QTest::mouseClick(again, Qt::LeftButton, {}, again->rect().center());
      ASSERT_TRUE(spinUntil([&] { return page->controller().state().phase == "play"; }));
      EXPECT_FALSE(shown("poolResult"));
    }
    // The old page must go before openPage() overwrites the pointer, or it would live on in the
    // window and stay connected to the previous room.
    delete page;
    bob.reset();
    testing::settlePosted();
  }
}

// The pills, the chips and the hints stand in bands over and under the
// table, the table's frame and pockets clear of them, in both directions
// and at every size the page is given: in a voice room it gets a part of
// the window, as low as 190.
TEST_F(PoolPageTest, TheHudStandsInBandsClearOfTheTable) {
  openPage();
  matchBob();
  // In hand and a foul together fill all the parts measured below: turn pill, chips, foul pill and
  // hint.
  ASSERT_TRUE(server.sendText(QStringLiteral(R"({"t":"state","phase":"play","players":["alice","bob"],)"
                                             R"("turn":"alice","inHand":true,"foul":"wrong_first"})"),
                              1));
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().foul == QLatin1String("wrong_first"); }));
  ASSERT_TRUE(page->hud()->look().foul);
  ASSERT_FALSE(page->hud()->look().hint.isEmpty());
  // The frame round the cloth, in table units.
  const QRectF frame(-58, -58, 2116, 1116);
  const QList<QSize> sizes{{1400, 900}, {820, 560}, {820, 440}, {465, 190}, {560, 300}, {820, 173}, {1180, 200}};
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    page->hud()->setLayoutDirection(direction);
    for (const QSize& size : sizes) {
      page->resize(size);
      testing::settlePosted();
      PoolHud* hud = page->hud();
      // The fit is read again after each resize, since it changes with the size of the view.
      const PoolFit fit = page->view()->fit();
      // The cloth is 2000 by 1000 and the frame adds 58 on each side, so the corners mapped here
      // are (-58, -58) and (2058, 1058).
      const QRectF table(fit.toView(frame.topLeft()), fit.toView(frame.bottomRight()));
      const QString where = QStringLiteral("%1x%2%3").arg(size.width()).arg(size.height())
                                .arg(direction == Qt::RightToLeft ? QStringLiteral(" rtl") : QString());
      const struct {
        const char* name;
        QRectF at;
      } parts[] = {{"turn pill", hud->turnRect()},
                   {"chips", hud->chipsRect()},
                   {"foul pill", hud->foulRect()},
                   {"hint", hud->hintRect()}};
      for (const auto& part : parts) {
        EXPECT_FALSE(part.at.intersects(table)) << part.name << " over the table at " << qPrintable(where);
        EXPECT_TRUE(QRectF(hud->rect()).contains(part.at)) << part.name << " outside the view at " << qPrintable(where);
        // An empty rectangle intersects nothing, so without a least width a part that had
        // collapsed would pass the overlap checks.
        EXPECT_GT(part.at.width(), 20) << part.name << " at " << qPrintable(where);
      }
      for (const auto& a : parts) {
        for (const auto& b : parts) {
          // Comparing addresses within the array takes each pair once and skips a part against
          // itself: four parts give six pairs.
          if (&a < &b) EXPECT_FALSE(a.at.intersects(b.at)) << a.name << " over " << b.name << " at " << qPrintable(where);
        }
      }
      // The other checks would also hold for a table squeezed to nothing, so it has to keep a real
      // width.
      EXPECT_GT(table.width(), 100) << "the table shrank away at " << qPrintable(where);
    }
  }
}

// What the voice room of the smallest window leaves the game: a flat strip,
// where rows over and under the table would leave it a sliver. The rows
// stand beside it, and the table takes the strip's height.
TEST_F(PoolPageTest, AFlatStripStandsTheRowsBesideTheTable) {
  openPage();
  matchBob();
  ASSERT_TRUE(server.sendText(QStringLiteral(R"({"t":"state","phase":"play","players":["alice","bob"],)"
                                             R"("turn":"alice","inHand":true,"foul":"wrong_first"})"),
                              1));
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().foul == QLatin1String("wrong_first"); }));
  for (const QSize& size : {QSize(820, 173), QSize(1180, 200)}) {
    page->resize(size);
    testing::settlePosted();
    const PoolFit fit = page->view()->fit();
    // The cloth's height in view pixels is the distance between the mapped edges y = 0 and y =
    // 1000, without the frame.
    const double cloth = fit.toView(QPointF(0, 1000)).y() - fit.toView(QPointF(0, 0)).y();
    // In a view 173 high, the cloth must be taller than 0.8 * 173 = 138.4 pixels.
    EXPECT_GT(cloth, 0.8 * page->view()->height()) << "the table is a sliver at " << size.width() << "x" << size.height();
  }
}

// The link drops and the service stays away for eight seconds, while the
// game goes on in the room: the page shows it is reconnecting over the
// last frame, never the error view, and once back shows the frame as the
// room has it now.
TEST_F(PoolPageTest, AnOutageEndsOnTheFrameTheRoomHasNow) {
  openPage();
  matchBob();
  EXPECT_FALSE(shown("game_reconnecting"));
  const QString path = QStringLiteral("/") + QString::fromLatin1(testing::kPoolGameKey) + QStringLiteral("/ws");
  // The refusal is in place before the link drops, so that the very first attempt to reconnect
  // already fails.
  service.refuseUpgrades(path, 503);
  const int connections = server.connectionCount();
  server.dropLink(1);
  ASSERT_TRUE(spinUntil([&] { return page->controller().socket().reconnectPending(); }));
  testing::settlePosted();
  EXPECT_TRUE(shown("game_reconnecting"));
  EXPECT_TRUE(shown("poolTable")) << "the last frame stays under the veil";

  // Meanwhile Bob has the turn and the three is down.
  QList<testing::PoolSimBall> balls = rules().balls();
  // Balls already down stay down; ball 3 joins them.
  for (testing::PoolSimBall& b : balls) b.pocketed = b.pocketed || b.id == 3;
  rules().setBalls(balls);
  rules().setTurn(QStringLiteral("bob"));
  // Sent while the page is cut off, so it can learn of this turn and of ball 3 only from the state
  // it gets after rejoining.
  server.broadcast(room);
  // Twenty steps of 400 ms make up the eight seconds, with a look after each one, because an error
  // view that appeared briefly between two attempts would be missed by a single check at the end.
  for (qint64 away = 0; away < 8000; away += 400) {
    advance(400);
    testing::settlePosted();
    ASSERT_FALSE(shown("gameErrorView")) << "after " << away + 400 << " ms";
  }
  EXPECT_TRUE(shown("game_reconnecting"));

  service.refuseUpgrades(path, 0);
  // The next attempt may still be some way off when the service returns, so up to 4 * 2400 = 9600
  // ms are played, stopping early once a new connection is counted.
  for (int step = 0; step < 4 && server.connectionCount() == connections; ++step) {
    advance(2400);
    testing::settlePosted();
  }
  // Bob's turn proves that a fresh state has arrived; an open socket alone would not show that the
  // old frame was replaced.
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().turn == QLatin1String("bob"); }));
  ASSERT_TRUE(spinUntil([&] { return !page->controller().socket().reconnecting(); }));
  testing::settlePosted();
  EXPECT_FALSE(shown("game_reconnecting"));
  EXPECT_FALSE(shown("gameErrorView"));
  EXPECT_TRUE(page->hud()->look().pocketed[3]);
  EXPECT_FALSE(page->hud()->look().myTurn);
  EXPECT_TRUE(page->hud()->look().turnText.startsWith(QLatin1String("bob")));
}

TEST_F(PoolPageTest, Pictures) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  QStringList lobbyPaths;
  {
    // The lobby with a challenge to answer, at both sizes.
    bob = player(*bobVoice, "tok-b");
    QPointer<PoolPage> lobbyShot;
    // The callbacks make a page for the picture and then bring it to the wanted moment; two sizes
    // are asked for, hence the two paths expected below.
    lobbyPaths += testing::saveShots({QStringLiteral("pool_lobby"),
                                      [&](QWidget* host) {
                                        lobbyShot = new PoolPage(*aliceVoice, room, host);
                                        return lobbyShot.data();
                                      },
                                      {QSize(1400, 900), QSize(820, 560)},
                                      [&] {
                                        ASSERT_TRUE(spinUntil([&] {
                                          auto* w = lobbyShot->findChild<QWidget*>("gameChallenge_bob");
                                          return w && w->isVisibleTo(lobbyShot);
                                        }));
                                        // This step runs for more than one picture while Bob stays
                                        // connected, so he challenges only if no challenge is
                                        // standing already.
                                        if (bob->state().chTo.isEmpty()) bob->challenge("alice");
                                        ASSERT_TRUE(spinUntil([&] {
                                          auto* w = lobbyShot->findChild<QWidget*>("gameChallengeAccept");
                                          return w && w->isVisibleTo(lobbyShot);
                                        }));
                                        testing::settlePosted();
                                      }});
    // The open challenge is withdrawn and Bob leaves, so that matchBob() can start from a room
    // with nothing pending.
    bob->decline();
    ASSERT_TRUE(spinUntil([&] { return bob->state().chFrom.isEmpty(); }));
    bob.reset();
  }
  testing::expectShots(lobbyPaths, 2);
  openPage();
  matchBob();
  // A game under way: groups set, a foul called, Alice aiming.
  QList<testing::PoolSimBall> balls = testing::PoolRoomRules::rack();
  // Indexed by ball id. The pair {0, 0} marks a potted ball, here 3 and 10, and the loop below
  // turns it into the pocketed flag.
  const double spread[16][2] = {{620, 610}, {1320, 380}, {1480, 520}, {0, 0},      {1650, 300}, {1230, 700},
                                {820, 250}, {1710, 640}, {1540, 460}, {1180, 520}, {0, 0},      {1600, 820},
                                {900, 760}, {1400, 180}, {1820, 420}, {1060, 330}};
  for (testing::PoolSimBall& b : balls) {
    b.x = spread[b.id][0];
    b.y = spread[b.id][1];
    b.pocketed = b.x == 0;
  }
  rules().setBalls(balls);
  rules().setBreakShot(false);
  rules().setGroups({{"alice", "solid"}, {"bob", "stripe"}});
  server.broadcast(room);
  delete page;  // each picture opens the room afresh, in its language
  QPointer<PoolPage> shot;
  QStringList paths;
  paths += testing::saveShots({QStringLiteral("pool_play"),
                               [&](QWidget* host) {
                                 shot = new PoolPage(*aliceVoice, room, host);
                                 return shot.data();
                               },
                               {QSize(1400, 900), QSize(820, 560)},
                               [&] {
                                 // A new page has to join and receive the state before it may aim,
                                 // and the aim belongs to that page's controller, so it is set
                                 // again for each picture.
                                 ASSERT_TRUE(spinUntil([&] { return shot->controller().canAct(); }));
                                 testing::settlePosted();
                                 shot->controller().setAim(0.15, 0.62);
                                 testing::settlePosted();
                               }});
  testing::expectShots(paths, 2);
}

}  // namespace
}  // namespace tavrune
