// The battleship page against the stand-in's room over loopback: Alice on
// the page (the session token), Bob (and Carol) on controllers. Time runs
// on the fixture's virtual clock, so the boards can be looked at
// mid-animation.
#include "core/secure_token_store/secure_token_store.h"
#include "core/server/server_config.h"
#include "core/time/clock.h"
#include "features/games/battleship/presentation/battleship_board_view.h"
#include "features/games/battleship/presentation/battleship_page.h"
#include "features/games/battleship/presentation/controllers/battleship_controller.h"
#include "shared/a11y/accessible_kit.h"
#include "shared/view_shots.h"
#include "shared/widgets/ui_test_fixture.h"
#include "support/api_base.h"
#include "support/board_rooms.h"
#include "support/fake_service.h"
#include "support/game_server.h"
#include "support/test_async.h"
#include "support/voice_session_as.h"

#include <QAccessible>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace tavrune {
namespace {

using testing::spinUntil;

const QString kBsPageRoom = QStringLiteral("vc-battleship");

class BattleshipPageTest : public testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    testing::pointApiAt(service.baseUrl());
    for (const char* name : {"alice", "bob", "carol"}) {
      server.addUser(QStringLiteral("tok-") + QLatin1Char(name[0]), QString::fromLatin1(name));
    }
    SecureTokenStore::setCurrentToken(QStringLiteral("tok-a"));
    aliceVoice = testing::voiceSessionAs(service, QStringLiteral("alice"));
    bobVoice = testing::voiceSessionAs(service, QStringLiteral("bob"));
    carolVoice = testing::voiceSessionAs(service, QStringLiteral("carol"));
  }
  static void settle() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void TearDown() override {
    delete page;
    bob.reset();
    carol.reset();
    SecureTokenStore::clearCurrent();
    ServerConfig::setAddresses(ServiceAddresses::defaults());
    UiTest::TearDown();
  }
  std::unique_ptr<BattleshipController> player(VoiceSession& voice, const char* token) {
    const QString t = QString::fromLatin1(token);
    auto c = std::make_unique<BattleshipController>(voice, kBsPageRoom, [t]() -> std::optional<QString> { return t; });
    c->start();
    return c;
  }
  void openPage(QWidget* host = nullptr) {
    page = new BattleshipPage(*aliceVoice, kBsPageRoom, host ? host : window());
    page->resize(window()->size());
    page->show();
  }
  // Alice challenges Bob: both are in "place".
  void seat() {
    openPage();
    bob = player(*bobVoice, "tok-b");
    ASSERT_TRUE(spinUntil([&] { return page->controller().state().joined.size() == 2; }));
    page->controller().challenge(QStringLiteral("bob"));
    ASSERT_TRUE(spinUntil([&] { return bob->incomingChallenge(); }));
    bob->accept();
    ASSERT_TRUE(spinUntil([&] { return page->controller().state().phase == QLatin1String("place"); }));
    settle();
  }
  void bothReady() {
    click("bsReady");
    bob->ready();
    ASSERT_TRUE(spinUntil([&] { return page->controller().state().phase == QLatin1String("play"); }));
    settle();
  }
  testing::BattleshipRoomRules& rules() {
    return *static_cast<testing::BattleshipRoomRules*>(server.rules(kBsPageRoom));
  }
  QList<BattleshipBoardView*> boards() const {
    QList<BattleshipBoardView*> shown;
    for (auto* b : page->findChildren<BattleshipBoardView*>()) {
      if (b->isVisibleTo(page)) shown.append(b);
    }
    return shown;
  }
  // The room's answer to the last edit has reached the page, and the body
  // it rebuilt is shown: until then the board a test holds may be on its way
  // out, and the new one not yet visible.
  void awaitEcho() {
    ASSERT_TRUE(spinUntil([&] {
      const BsBoard* mine = page->controller().state().myBoard();
      return mine && mine->ships == page->placement().ships();
    }));
    settle();
  }
  void tapCell(BattleshipBoardView* board, int x, int y) {
    QTest::mouseClick(board, Qt::LeftButton, {}, board->cellCentre(x, y));
    settle();
  }
  void click(const char* name) {
    auto* button = page->findChild<QPushButton*>(QLatin1String(name));
    ASSERT_TRUE(button) << name;
    button->click();
    settle();
  }
  QList<QJsonObject> framesOf(const char* op) const {
    QList<QJsonObject> out;
    for (const auto& f : server.frames())
      if (f.json.value("op").toString() == QLatin1String(op)) out.append(f.json);
    return out;
  }
  static QList<BsShip> shipsOf(const QJsonObject& frame) {
    QList<BsShip> ships;
    for (const QJsonValue& v : frame.value("ships").toArray()) ships.append(*BsShip::fromJson(v.toObject()));
    return ships;
  }

  testing::FakeService service;
  testing::GameServer server{service, QString::fromLatin1(testing::kBattleshipGameKey),
                             [](const testing::GameRoomEnv& env) {
                               return std::make_unique<testing::BattleshipRoomRules>(env);
                             }};
  std::unique_ptr<VoiceSession> aliceVoice;
  std::unique_ptr<VoiceSession> bobVoice;
  std::unique_ptr<VoiceSession> carolVoice;
  std::unique_ptr<BattleshipController> bob;
  std::unique_ptr<BattleshipController> carol;
  QPointer<BattleshipPage> page;
};

// Taps select and move, rotate turns about the first cell, each accepted
// edit sends the whole fleet, Ready sends "place" then "ready".
TEST_F(BattleshipPageTest, PlacementSendsEachAcceptedEditAndReadyAfterIt) {
  seat();
  // A fleet the test knows (five vertical ships in the even columns), seen
  // by a page opened on it.
  const QList<BsShip> column{{0, 0, 5, false}, {2, 0, 4, false}, {4, 0, 3, false}, {6, 0, 3, false}, {8, 0, 2, false}};
  delete page;
  BsGame g = rules().game();
  g.seas[0].ships = column;
  rules().setGame(g);
  openPage();
  ASSERT_TRUE(spinUntil([&] { return page->placement().ships() == column; }));
  settle();
  ASSERT_EQ(boards().size(), 1);
  EXPECT_TRUE(boards().first()->tappable());
  const int placesBefore = framesOf("place").size();
  EXPECT_FALSE(page->findChild<QPushButton*>("bsRotate")->isEnabled());
  tapCell(boards().first(), 5, 9);  // empty, nothing selected
  EXPECT_EQ(page->placement().selected(), -1);
  tapCell(boards().first(), 0, 2);
  EXPECT_EQ(page->placement().selected(), 0);
  EXPECT_TRUE(page->findChild<QPushButton*>("bsRotate")->isEnabled());
  EXPECT_EQ(framesOf("place").size(), placesBefore) << "a selection sends nothing";
  tapCell(boards().first(), 1, 8);  // clamped: a length-5 vertical ship starts at row 5
  ASSERT_TRUE(spinUntil([&] { return framesOf("place").size() == placesBefore + 1; }));
  EXPECT_EQ(shipsOf(framesOf("place").last()).first(), (BsShip{1, 5, 5, false}));
  awaitEcho();
  click("bsRotate");  // (1,5) across to (5,5): free
  ASSERT_TRUE(spinUntil([&] { return framesOf("place").size() == placesBefore + 2; }));
  EXPECT_EQ(page->placement().ships().first(), (BsShip{1, 5, 5, true}));
  awaitEcho();
  tapCell(boards().first(), 2, 0);  // another ship: selection only
  EXPECT_EQ(page->placement().selected(), 1);
  tapCell(boards().first(), 1, 3);  // rows 3..6 of column 1 meet ship 0 at (1, 5)
  EXPECT_EQ(framesOf("place").size(), placesBefore + 2) << "a shared cell is refused without a frame";

  const QList<BsShip> local = page->placement().ships();
  click("bsReady");
  ASSERT_TRUE(spinUntil([&] { return page->controller().iAmReady(); }));
  const auto& frames = server.frames();
  ASSERT_GE(frames.size(), 2);
  EXPECT_EQ(frames[frames.size() - 2].json.value("op").toString(), "place");
  EXPECT_EQ(shipsOf(frames[frames.size() - 2].json), local);
  EXPECT_EQ(frames.last().json.value("op").toString(), "ready");
  settle();
  EXPECT_FALSE(boards().first()->tappable()) << "a ready fleet is no longer edited";
  EXPECT_FALSE(page->findChild<QPushButton*>("bsReady"));
  EXPECT_EQ(page->findChild<QLabel*>("bsPlaceStatus")->text(), L10n::t(QStringLiteral("bs_wait_opponent")));
  bob->ready();
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().phase == QLatin1String("play"); }));
  EXPECT_EQ(page->controller().myBoard()->ships, local) << "the ready fleet is the one played";
}

// The enemy board takes taps only on one's turn, fires only at fresh cells;
// the opponent's ships stay hidden; a shot seen while open spawns effects.
TEST_F(BattleshipPageTest, FiringTakesFreshCellsOnOnesTurnAndSpawnsEffects) {
  seat();
  bothReady();
  QList<BattleshipBoardView*> shown = boards();
  ASSERT_EQ(shown.size(), 2);
  EXPECT_TRUE(shown[0]->picture().enemy);
  EXPECT_TRUE(shown[0]->tappable()) << "Alice challenged: she fires first";
  EXPECT_TRUE(shown[0]->picture().ships.isEmpty());
  EXPECT_EQ(shown[1]->picture().ships.size(), 5);
  EXPECT_FALSE(shown[1]->tappable());
  tapCell(shown[0], 3, 3);
  // Bob's room and Alice's page hear of the shot each in its own time: the
  // page is looked at once its own state has it.
  ASSERT_TRUE(spinUntil([&] {
    const BsBoard* target = page->controller().state().oppBoard();
    return bob->isMyTurn() && target && target->shotAt(3, 3) != 0;
  }));
  settle();
  EXPECT_EQ(framesOf("fire").last(), (QJsonObject{{"op", "fire"}, {"x", 3}, {"y", 3}}));
  EXPECT_FALSE(boards()[0]->tappable()) << "not Alice's turn";
  const QList<BsFx> fx = boards()[0]->picture().fx;
  ASSERT_EQ(fx.size(), 1);
  EXPECT_EQ(fx[0].cells, (QList<QPoint>{{3, 3}}));
  EXPECT_EQ(fx[0].startMs, clock().nowMs());
  bob->fire(0, 0);
  ASSERT_TRUE(spinUntil([&] { return page->controller().isMyTurn(); }));
  settle();
  EXPECT_EQ(boards()[1]->picture().fx.size(), 1) << "Bob's shot plays on Alice's own board";
  const int fired = framesOf("fire").size();
  tapCell(boards()[0], 3, 3);
  EXPECT_EQ(framesOf("fire").size(), fired) << "a cell fired at before sends nothing";
}

// A reader meets both seas as a hundred cells named by letter, number and
// what lies there, and fires by pressing one; the keyboard walks the enemy
// sea and fires with Enter.
TEST_F(BattleshipPageTest, AReaderReadsTheSeasAndFiresByPressingACell) {
  installAccessibleKit();
  seat();
  bothReady();
  const auto cell = [&](int board, int x, int y) {
    QAccessibleInterface* sea = QAccessible::queryAccessibleInterface(boards()[board]);
    EXPECT_NE(sea, nullptr);
    EXPECT_EQ(sea->childCount(), 100);
    QAccessibleInterface* c = sea->child(y * 10 + x);
    EXPECT_NE(c, nullptr);
    return c;
  };
  EXPECT_EQ(cell(0, 0, 0)->text(QAccessible::Name), QStringLiteral("A1, empty"));
  EXPECT_EQ(cell(0, 0, 0)->role(), QAccessible::Cell);
  const BsShip own = boards()[1]->picture().ships.first();
  EXPECT_EQ(cell(1, own.x, own.y)->text(QAccessible::Name),
            QString(QChar(u'A' + own.x)) + QString::number(own.y + 1) + QStringLiteral(", ship"));
  EXPECT_FALSE(cell(1, own.x, own.y)->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()))
      << "one's own sea takes no shot";

  cell(0, 3, 3)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QCoreApplication::processEvents();
  ASSERT_TRUE(spinUntil([&] {
    const BsBoard* target = page->controller().state().oppBoard();
    return bob->isMyTurn() && target && target->shotAt(3, 3) != 0;
  }));
  settle();
  EXPECT_EQ(framesOf("fire").last(), (QJsonObject{{"op", "fire"}, {"x", 3}, {"y", 3}}));
  const bool hit = page->controller().state().oppBoard()->shotAt(3, 3) == 2;
  EXPECT_EQ(cell(0, 3, 3)->text(QAccessible::Name), hit ? QStringLiteral("D4, hit") : QStringLiteral("D4, miss"));
  EXPECT_EQ(cell(0, 3, 3)->text(QAccessible::Description), QStringLiteral("last move"));

  bob->fire(0, 0);
  ASSERT_TRUE(spinUntil([&] { return page->controller().isMyTurn(); }));
  settle();
  window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
  BattleshipBoardView* enemy = boards()[0];
  enemy->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(enemy->hasFocus());
  QTest::keyClick(enemy, Qt::Key_End);
  QTest::keyClick(enemy, Qt::Key_Down);
  EXPECT_EQ(enemy->keyCell(), 19);
  QTest::keyClick(enemy, Qt::Key_Return);
  ASSERT_TRUE(spinUntil([&] { return bob->isMyTurn(); }));
  EXPECT_EQ(framesOf("fire").last(), (QJsonObject{{"op", "fire"}, {"x", 9}, {"y", 1}}));
}

// Carol watches Alice and Bob: both fleets hidden, the turn line, and no
// board takes taps; at the end everyone sees both fleets and the winner.
TEST_F(BattleshipPageTest, AWatcherSeesHiddenSeasAndTheWinner) {
  openPage();
  bob = player(*bobVoice, "tok-b");
  carol = player(*carolVoice, "tok-c");
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().joined.size() == 3; }));
  bob->challenge(QStringLiteral("carol"));
  ASSERT_TRUE(spinUntil([&] { return carol->incomingChallenge(); }));
  carol->accept();
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().phase == QLatin1String("place"); }));
  settle();
  EXPECT_TRUE(page->findChild<QLabel*>("bsPlacingNote"));
  EXPECT_TRUE(boards().isEmpty());
  EXPECT_FALSE(page->animating()) << "no board, no frames";
  bob->ready();
  carol->ready();
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().phase == QLatin1String("play"); }));
  settle();
  ASSERT_EQ(boards().size(), 2);
  for (auto* b : boards()) {
    EXPECT_TRUE(b->picture().ships.isEmpty());
    EXPECT_FALSE(b->tappable());
  }
  EXPECT_EQ(page->findChild<QLabel*>("bsWatchLine")->text(),
            L10n::t(QStringLiteral("bs_spectating")) + " · " + L10n::t(QStringLiteral("bs_turn_of")) + ": bob");
  // The last of Carol's ships but one cell, then Bob sinks it.
  BsGame g = rules().game();
  g.seas[1].ships = {BsShip{0, 0, 2, true}};
  g.fleet = {2};
  g.seas[1].shots[0][0] = 2;
  rules().setGame(g);
  bob->fire(1, 0);
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().phase == QLatin1String("end"); }));
  settle();
  EXPECT_EQ(page->findChild<QLabel*>("boardGameResult")->text(), L10n::t(QStringLiteral("game_winner")) + ": bob");
  ASSERT_EQ(boards().size(), 2);
  EXPECT_EQ(boards()[0]->picture().ships.size(), 5);
  EXPECT_EQ(boards()[1]->picture().ships.size(), 1);
}

// Two seats from placement to the last sinking, Alice by taps on her page,
// then the rematch starts a clean placement.
TEST_F(BattleshipPageTest, AWholeGameByTapsThenARematch) {
  seat();
  bothReady();
  int aliceNext = 0;
  int bobNext = 0;
  int shots = 0;
  while (page->controller().state().phase == QLatin1String("play") && shots < 400) {
    if (page->controller().isMyTurn()) {
      const int cell = aliceNext++;
      tapCell(boards()[0], cell % 10, cell / 10);
    } else {
      const int cell = bobNext++;
      bob->fire(cell % 10, cell / 10);
    }
    const int before = shots++;
    ASSERT_TRUE(spinUntil([&] {
      const BsState& s = page->controller().state();
      int fired = 0;
      for (const BsBoard& b : s.boards)
        for (int y = 0; y < 10; ++y)
          for (int x = 0; x < 10; ++x) fired += b.shotAt(x, y) != 0;
      return fired > before;
    })) << "shot " << shots;
    settle();
  }
  ASSERT_EQ(page->controller().state().phase, "end");
  const bool won = page->controller().state().winner == QLatin1String("alice");
  EXPECT_EQ(page->findChild<QLabel*>("boardGameResult")->text(),
            L10n::t(won ? QStringLiteral("bs_you_win") : QStringLiteral("bs_you_lose")));
  EXPECT_EQ(boards()[1]->picture().ships.size(), 5) << "the opponent's fleet is shown at the end";
  page->controller().rematch();
  bob->rematch();
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().phase == QLatin1String("place"); }));
  settle();
  EXPECT_EQ(page->placement().ships(), page->controller().myBoard()->ships) << "the new placement loads afresh";
  EXPECT_TRUE(page->effects().fxOf(QStringLiteral("alice")).isEmpty());
}

// "bs_random" waits for the service's next fleet of one's own and takes it.
TEST_F(BattleshipPageTest, RandomTakesTheServicesNextFleet) {
  seat();
  const QList<BsShip> before = page->placement().ships();
  ASSERT_EQ(before.size(), 5);
  click("bsRandom");
  EXPECT_TRUE(page->placement().awaitingRandom());
  ASSERT_TRUE(spinUntil([&] { return framesOf("random").size() == 1; }));
  ASSERT_TRUE(spinUntil([&] { return !page->placement().awaitingRandom(); }));
  EXPECT_EQ(page->placement().ships(), page->controller().myBoard()->ships);
  EXPECT_NE(page->placement().ships(), before);
}

// Right to left never mirrors a board: column A stays at the left.
TEST_F(BattleshipPageTest, ARightToLeftPageKeepsTheBoardLeftToRight) {
  QApplication::setLayoutDirection(Qt::RightToLeft);
  BattleshipBoardView board(BsBoardPicture{}, 380, true, window());
  board.resize(380, 388);
  board.show();
  QList<QPoint> taps;
  QObject::connect(&board, &BattleshipBoardView::cellTapped, [&](int x, int y) { taps.append(QPoint(x, y)); });
  QTest::mouseClick(&board, Qt::LeftButton, {}, QPoint(5, 5));
  QApplication::setLayoutDirection(Qt::LeftToRight);
  EXPECT_EQ(board.layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(taps, (QList<QPoint>{{0, 0}}));
  EXPECT_EQ(board.cellCentre(0, 0).x(), 19);
}

// One frame timer, running only while the page shows a board.
TEST_F(BattleshipPageTest, TheFrameTimerRunsOnlyWhileABoardIsShown) {
  openPage();
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().joined.size() == 1; }));
  settle();
  EXPECT_FALSE(page->animating()) << "the lobby has no board";
  delete page;
  seat();
  EXPECT_TRUE(page->animating());
  page->hide();
  EXPECT_FALSE(page->animating());
  page->show();
  EXPECT_TRUE(page->animating());
  const int before = clock().activeTimers();
  delete page;
  EXPECT_LT(clock().activeTimers(), before);
}

// The new-game question is the page's: it closes with it, and a late
// answer sends nothing.
TEST_F(BattleshipPageTest, TheNewGameQuestionClosesWithThePage) {
  seat();
  QTest::mouseClick(page->findChild<QToolButton*>("boardGameNewGame"), Qt::LeftButton);
  QPointer<QDialog> dialog = window()->findChild<QDialog*>("gameResetDialog");
  ASSERT_FALSE(dialog.isNull());
  delete page;
  QApplication::processEvents();
  EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
  if (dialog) {
    if (auto* confirm = dialog->findChild<QPushButton*>("gameResetConfirm")) confirm->click();
  }
  QApplication::processEvents();
  EXPECT_EQ(server.count(QStringLiteral("reset")), 0);
}

TEST_F(BattleshipPageTest, WatcherShots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  bob = player(*bobVoice, "tok-b");
  carol = player(*carolVoice, "tok-c");
  ASSERT_TRUE(spinUntil([&] { return carol->state().joined.size() == 2; }));
  bob->challenge(QStringLiteral("carol"));
  ASSERT_TRUE(spinUntil([&] { return carol->incomingChallenge(); }));
  carol->accept();
  ASSERT_TRUE(spinUntil([&] { return carol->state().phase == QLatin1String("place"); }));
  bob->ready();
  carol->ready();
  ASSERT_TRUE(spinUntil([&] { return bob->isMyTurn(); }));
  for (int i = 0; i < 8; ++i) {
    const BsShip target = carol->myBoard()->ships.at(i % 5);
    bob->fire(i % 2 ? target.x : 9 - i, i % 2 ? target.y : i);
    ASSERT_TRUE(spinUntil([&] { return carol->isMyTurn(); }));
    carol->fire(i, 9 - i);
    ASSERT_TRUE(spinUntil([&] { return bob->isMyTurn(); }));
  }
  QStringList paths;
  for (const QSize size : {QSize(820, 560), QSize(1400, 900)}) {
    paths += testing::saveShots({QStringLiteral("battleship_watch"),
                                 [&](QWidget* host) { return page = new BattleshipPage(*aliceVoice, kBsPageRoom, host); },
                                 {size},
                                 [&] {
                                   spinUntil([&] { return page->controller().stateRevision() > 0; });
                                   settle();
                                 }});
  }
  testing::expectShots(paths, 2);
}

TEST_F(BattleshipPageTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  seat();
  QStringList paths;
  // Each picture on a fresh page; a page on the test's window afterwards.
  const auto shoot = [&](const QString& name, std::function<void()> settleUp) {
    delete page;
    for (const QSize size : {QSize(820, 560), QSize(1400, 900)}) {
      paths += testing::saveShots(
          {name, [&](QWidget* host) { return page = new BattleshipPage(*aliceVoice, kBsPageRoom, host); }, {size},
           [&] {
             spinUntil([&] { return page->controller().stateRevision() > 0; });
             settle();
             settleUp();
           }});
    }
    openPage();
    spinUntil([&] { return page->controller().stateRevision() > 0; });
    settle();
  };
  shoot(QStringLiteral("battleship_place"), [&] {
    const BsShip first = page->placement().ships().first();
    tapCell(boards().first(), first.x, first.y);
  });
  const QList<BsShip> mine = page->controller().myBoard()->ships;
  bob->ready();
  page->controller().ready();
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().phase == QLatin1String("play"); }));
  // Bob hits all but the last cell of Alice's first four ships.
  int aliceCell = 0;
  const auto aliceFires = [&] {
    const int cell = aliceCell++;
    page->controller().fire(cell % 10, 9 - cell / 10);
    spinUntil([&] { return bob->isMyTurn(); });
  };
  const auto bobFires = [&](QPoint at) {
    bob->fire(at.x(), at.y());
    spinUntil([&] { return page->controller().isMyTurn(); });
  };
  for (int i = 0; i < 4; ++i) {
    const QList<QPoint> cells = mine[i].cells();
    for (int j = 0; j + 1 < cells.size(); ++j) {
      aliceFires();
      bobFires(cells[j]);
    }
  }
  // Each picture: a fresh shot each way, the next of those ships sunk, and
  // the effects 350 ms into their flight.
  int sinking = 0;
  int bobWater = 0;
  shoot(QStringLiteral("battleship_play"), [&] {
    aliceFires();
    if (sinking < 4) {
      bobFires(mine[sinking++].cells().last());
    } else {
      QPoint water;
      do {
        water = QPoint(bobWater % 10, bobWater / 10);
        ++bobWater;
      } while (page->controller().myBoard()->shotAt(water.x(), water.y()) != 0 || bsShipAt(mine, water.x(), water.y()) >= 0);
      bobFires(water);
    }
    settle();
    clock().advance(350);
    settle();
  });
  // Bob's fleet all but sunk; Alice's next shot ends the game.
  BsGame g = rules().game();
  BsSeatSea& sea = g.seas[1];
  const BsShip lastShip = sea.ships.last();
  sea.sunk.clear();
  for (int i = 0; i < sea.ships.size(); ++i) {
    for (const QPoint& c : sea.ships[i].cells()) sea.shots[c.y()][c.x()] = 2;
    if (i + 1 < sea.ships.size()) sea.sunk.append(i);
  }
  sea.shots[lastShip.y][lastShip.x] = 0;
  rules().setGame(g);
  page->controller().fire(lastShip.x, lastShip.y);
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().phase == QLatin1String("end"); }));
  shoot(QStringLiteral("battleship_end"), [] {});
  testing::expectShots(paths, 6);
}

}  // namespace
}  // namespace tavrune
