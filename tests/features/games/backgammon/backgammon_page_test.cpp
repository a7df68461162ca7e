// The backgammon page seated against the stand-in's room over loopback with
// scripted dice: Alice on the page (the session token), Bob on a controller.
#include "core/game_slot/channel_game_slot.h"
#include "core/secure_token_store/secure_token_store.h"
#include "core/server/server_config.h"
#include "features/games/backgammon/presentation/backgammon_board_view.h"
#include "features/games/backgammon/presentation/backgammon_page.h"
#include "features/games/backgammon/presentation/controllers/backgammon_controller.h"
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
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace tavrune {
namespace {

using testing::spinUntil;

// Both players and the channel game calls use this one room.
const QString kBgPageRoom = QStringLiteral("vc-bg");

class BackgammonPageTest : public testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    testing::pointApiAt(service.baseUrl());
    server.addUser(QStringLiteral("tok-a"), QStringLiteral("alice"));
    server.addUser(QStringLiteral("tok-b"), QStringLiteral("bob"));
    // The page acts with the current token, which is alice's; bob's controller is handed his own
    // in seat().
    SecureTokenStore::setCurrentToken(QStringLiteral("tok-a"));
    aliceVoice = testing::voiceSessionAs(service, QStringLiteral("alice"));
    bobVoice = testing::voiceSessionAs(service, QStringLiteral("bob"));
  }
  // Events, and the old bodies a rebuild left for deletion.
  static void settle() {
    // processEvents() does not carry out deleteLater() requests made at this loop level, so the
    // deferred deletions are sent explicitly. Without that, findChild could still find widgets of
    // a replaced body.
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void TearDown() override {
    // The page and bob's controller were built on the voice sessions, so they go before those
    // members do. A page that has already been closed leaves a null pointer here, and deleting
    // that does nothing.
    delete page;
    bob.reset();
    SecureTokenStore::clearCurrent();
    ServerConfig::setAddresses(ServiceAddresses::defaults());
    UiTest::TearDown();
  }
  // Alice challenges, so she plays white and rolls first: 3 and 1.
  void seat() {
    page = new BackgammonPage(*aliceVoice, kBgPageRoom, window());
    page->resize(window()->size());
    page->show();
    bob = std::make_unique<BackgammonController>(*bobVoice, kBgPageRoom,
                                                 []() -> std::optional<QString> { return QStringLiteral("tok-b"); });
    bob->start();
    // The challenge names bob, so both players must have joined before it is sent.
    ASSERT_TRUE(spinUntil([&] { return page->controller().state().joined.size() == 2; }));
    page->controller().challenge(QStringLiteral("bob"));
    ASSERT_TRUE(spinUntil([&] { return bob->incomingChallenge(); }));
    bob->accept();
    ASSERT_TRUE(spinUntil([&] { return page->controller().isMyTurn(); }));
    settle();
  }
  // Looked up on each call, because a rebuild replaces the body and a kept pointer could outlive
  // its board.
  BackgammonBoardView* board() const { return page->findChild<BackgammonBoardView*>("backgammonBoard"); }
  // Clicks in the point's column, a fifth of the height from the top or bottom edge. On a board
  // 300 high, point 12 in the top row is tapped at y 60 and point 5 in the bottom row at y 240.
  void tapPoint(int point) {
    const BgGeom g = BgGeom::of(QSizeF(board()->size()));
    const qreal y = BgGeom::onTop(point) ? g.height * 0.2 : g.height * 0.8;
    QTest::mouseClick(board(), Qt::LeftButton, {}, QPointF(g.columnX(BgGeom::columnOf(point)), y).toPoint());
    settle();
  }
  // Searches the received frames from the newest back. With no move among them it returns an empty
  // object, so a comparison fails plainly.
  QJsonObject lastMove() const {
    for (qsizetype i = server.frames().size() - 1; i >= 0; --i) {
      if (server.frames().at(i).json.value("op") == QLatin1String("move")) return server.frames().at(i).json;
    }
    return {};
  }

  testing::FakeService service;
  testing::GameServer server{service, QString::fromLatin1(testing::kBackgammonGameKey),
                             [](const testing::GameRoomEnv& env) {
                               // The moves in the tests rest on the opening roll of 3 and 1;
                               // changing these numbers changes which targets are legal.
                               return std::make_unique<testing::BackgammonRoomRules>(env, QList<int>{3, 1, 6, 5, 2, 2});
                             }};
  std::unique_ptr<VoiceSession> aliceVoice;
  std::unique_ptr<VoiceSession> bobVoice;
  std::unique_ptr<BackgammonController> bob;
  // Becomes null when the page is deleted elsewhere, as closeChannelGame() does, which lets a test
  // check for that.
  QPointer<BackgammonPage> page;
};

TEST_F(BackgammonPageTest, APointThenATargetSendsOneStepWithItsDieAndTheDiceRollOnTheClock) {
  seat();
  ASSERT_NE(board(), nullptr);
  EXPECT_NE(page->findChild<QPushButton*>("bgResign"), nullptr) << "the resign button on the player's turn";
  EXPECT_DOUBLE_EQ(board()->rollProgress(), 0) << "the roll starts with the state";
  // The roll follows the test clock: half done at 310, and after 400 more, at 710, it is past its
  // end and stays at 1.
  advance(310);
  EXPECT_NEAR(board()->rollProgress(), 0.5, 0.01);
  advance(400);
  EXPECT_DOUBLE_EQ(board()->rollProgress(), 1);

  tapPoint(12);  // white's five on 12: 12 -> 9 with the 3; black holds 11
  EXPECT_EQ(page->selected(), 12);
  // Each target is one step with one die, so 8, which would take the 3 and then the 1, is not
  // offered.
  EXPECT_EQ(board()->picture().targets, (QSet<int>{9}));
  tapPoint(20);  // an empty point keeps the selection
  EXPECT_EQ(page->selected(), 12);
  tapPoint(9);
  // The 3 is spent and the 1 is left, so it is still alice's turn.
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().dice == QList<int>{1}; }));
  EXPECT_EQ(lastMove(), (QJsonObject{{"op", "move"}, {"from", 12}, {"to", 9}, {"die", 3}}));
  settle();
  // -2 means nothing is selected; -1 is taken, as it stands for the bar.
  EXPECT_EQ(page->selected(), -2);
  EXPECT_LT(board()->rollProgress(), 1) << "[3,1] -> [1] rolls again";

  // 5 -> 4 spends the remaining 1, which passes the turn to bob.
  tapPoint(5);
  tapPoint(4);
  ASSERT_TRUE(spinUntil([&] { return bob->isMyTurn(); }));
  settle();
  EXPECT_EQ(page->findChild<QPushButton*>("bgResign"), nullptr) << "no resign while waiting";
  // Counted before the taps, since alice's earlier moves are already among the frames.
  const int moves = server.count(QStringLiteral("move"));
  tapPoint(9);
  tapPoint(6);
  EXPECT_EQ(server.count(QStringLiteral("move")), moves) << "not alice's turn";
  EXPECT_EQ(page->findChild<QLabel*>("boardGameStatus")->text(), L10n::t(QStringLiteral("game_waiting_turn")));
}

// A reader meets the board as two rows of thirteen cells, the points as
// drawn with the bar and the tray at the rows' ends, each named by what
// stands there; pressing one is the tap, and so is Enter on the keyboard's.
TEST_F(BackgammonPageTest, AReaderReadsThePointsAndMovesByPressingThem) {
  installAccessibleKit();
  seat();
  // Asks for the interface anew each time, because the board may have been rebuilt after a move.
  // The checks are EXPECT since ASSERT cannot be used in a lambda that returns a value.
  const auto cell = [&](int c) {
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(board());
    EXPECT_NE(table, nullptr);
    EXPECT_EQ(table->childCount(), 26);
    QAccessibleInterface* one = table->child(c);
    EXPECT_NE(one, nullptr);
    return one;
  };
  struct Named {
    int cell;
    const char* name;
  };
  // Spoken names count points from 1 while the code counts from 0, so "point 13" is point 12.
  // Cells 0 to 12 are the top row ending in the bar, and cells 13 to 25 the bottom row ending in
  // the tray.
  for (const Named& n : {Named{0, "point 13, 5 white"}, Named{1, "point 14, empty"}, Named{12, "bar, empty"},
                         Named{13, "point 12, 5 black"}, Named{25, "borne off, empty"}}) {
    SCOPED_TRACE(n.name);
    EXPECT_EQ(cell(n.cell)->text(QAccessible::Name), QString::fromUtf8(n.name));
    EXPECT_EQ(cell(n.cell)->role(), QAccessible::Cell);
  }
  cell(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  settle();
  EXPECT_EQ(page->selected(), 12);
  EXPECT_TRUE(cell(0)->state().selected);
  // The bottom row starts at cell 13 with "point 12" and counts down, so cell 15 is "point 10",
  // the target 9.
  EXPECT_EQ(cell(15)->text(QAccessible::Description), QStringLiteral("a move can go here"));
  cell(15)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().dice == QList<int>{1}; }));
  EXPECT_EQ(lastMove(), (QJsonObject{{"op", "move"}, {"from", 12}, {"to", 9}, {"die", 3}}));
  settle();
  EXPECT_EQ(cell(15)->text(QAccessible::Name), QStringLiteral("point 10, 1 white"));

  window()->activateWindow();
  // A widget has keyboard focus only in an active window, so the focus check below depends on this
  // wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
  board()->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(board()->hasFocus());
  board()->setKeyCell(0);
  // Down goes from cell 0 to cell 13 below it, and six steps right lead to 19, which is "point 6",
  // or point 5 in the code.
  QTest::keyClick(board(), Qt::Key_Down);
  for (int i = 0; i < 6; ++i) QTest::keyClick(board(), Qt::Key_Right);
  EXPECT_EQ(board()->keyCell(), 19) << "point 6";
  QTest::keyClick(board(), Qt::Key_Return);
  settle();
  EXPECT_EQ(page->selected(), 5);
  // One cell further right is point 4, reached from 5 with the remaining 1.
  QTest::keyClick(board(), Qt::Key_Right);
  QTest::keyClick(board(), Qt::Key_Return);
  ASSERT_TRUE(spinUntil([&] { return bob->isMyTurn(); }));
  EXPECT_EQ(lastMove(), (QJsonObject{{"op", "move"}, {"from", 5}, {"to", 4}, {"die", 1}}));
}

// The whole board, tray included, stays inside the game area as the area
// narrows or widens: the tray's middle is the board's to take, not a scroll
// bar's or beyond the window's edge.
TEST_F(BackgammonPageTest, TheBoardFitsTheGameAreaAsItNarrowsAndWidens) {
  // The same page is resized to firstWidth and then to width, so a size left over from the first
  // would show in the second.
  struct Case {
    int firstWidth;
    int width;
  };
  const Case cases[] = {{565, 565}, {900, 900}, {900, 565}, {565, 900}, {900, 480}, {480, 820}};
  seat();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.firstWidth << " -> " << c.width);
    for (const int w : {c.firstWidth, c.width}) {
      window()->resize(w, 560);
      page->resize(w, 560);
      // Handling a resize can post further layout and delete events, so one round may not be
      // enough.
      for (int i = 0; i < 4; ++i) settle();
    }
    ASSERT_NE(board(), nullptr);
    const auto* body = page->findChild<QScrollArea*>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->horizontalScrollBar()->isVisible()) << "nothing to scroll sideways";
    const BgGeom g = BgGeom::of(QSizeF(board()->size()));
    // The board does not shrink below 300. At width 480 the limit is 464, so a board still sized
    // for 900 would fail.
    EXPECT_LE(g.width, std::max(300, c.width - 16)) << "the board follows the narrower area";
    // Mapped to window coordinates, which rect() and childAt() below work in.
    const QPoint tray = board()->mapTo(window(), QPointF(g.trayX + g.trayWidth / 2, g.height / 2).toPoint());
    ASSERT_TRUE(window()->rect().contains(tray)) << tray.x() << "," << tray.y();
    // childAt() returns the widget visible at that spot, so a scroll bar over the tray or a
    // clipped board would give a different one.
    EXPECT_EQ(window()->childAt(tray), board()) << "the tray takes the tap where it is drawn";
  }
}

TEST_F(BackgammonPageTest, TheResignQuestionClosesWithThePage) {
  seat();
  // Puts the page under the room's game, so that closeChannelGame() below takes it down.
  openChannelGame(kBgPageRoom, page);
  page->findChild<QPushButton*>("bgResign")->click();
  // Looked up under the window rather than the page, and guarded, because closing the page may
  // delete the dialog.
  QPointer<QDialog> dialog = window()->findChild<QDialog*>("gameResetDialog");
  ASSERT_FALSE(dialog.isNull());
  closeChannelGame(kBgPageRoom);
  // The page is removed by a deferred delete, which has to be delivered before the pointer can
  // turn null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(page.isNull());
  settle();
  EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
  if (dialog) {
    // Even if the dialog object survives hidden, pressing its confirm button must not send a reset
    // for a closed game.
    if (auto* confirm = dialog->findChild<QPushButton*>("gameResetConfirm")) confirm->click();
  }
  settle();
  EXPECT_EQ(server.count(QStringLiteral("reset")), 0);
}

TEST_F(BackgammonPageTest, ConfirmedResignEndsTheGameForBoth) {
  seat();
  page->findChild<QPushButton*>("bgResign")->click();
  auto* dialog = window()->findChild<QDialog*>("gameResetDialog");
  ASSERT_NE(dialog, nullptr);
  dialog->findChild<QPushButton*>("gameResetConfirm")->click();
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().phase == QLatin1String("end"); }));
  settle();
  EXPECT_EQ(page->findChild<QLabel*>("boardGameResult")->text(), L10n::t(QStringLiteral("game_you_lose")));
  EXPECT_NE(board(), nullptr) << "the final position";
  // Bob's controller receives the end on its own connection, so it needs a wait of its own.
  ASSERT_TRUE(spinUntil([&] { return bob->state().phase == QLatin1String("end"); }));
  EXPECT_EQ(bob->state().winner, "bob");
}

TEST_F(BackgammonPageTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  seat();
  // Only the page goes; the game stays in the room, and each page built below waits until it shows
  // alice's turn again.
  delete page;
  QStringList paths;
  for (const QSize size : {QSize(565, 560), QSize(820, 560), QSize(1400, 900)}) {
    // Storing the new page in the fixture's pointer makes board() and tapPoint() act on the page
    // being drawn.
    paths += testing::saveShots({QStringLiteral("backgammon_selected"),
                                 [&](QWidget* host) { return page = new BackgammonPage(*aliceVoice, kBgPageRoom, host); },
                                 {size},
                                 [&] {
                                   spinUntil([&] { return page->controller().isMyTurn(); });
                                   settle();
                                   // Beyond the end of the roll, so the dice lie still when the
                                   // point is selected.
                                   advance(700);
                                   tapPoint(12);
                                 }});
    paths += testing::saveShots({QStringLiteral("backgammon_rolling"),
                                 [&](QWidget* host) { return page = new BackgammonPage(*aliceVoice, kBgPageRoom, host); },
                                 {size},
                                 [&] {
                                   spinUntil([&] { return page->controller().isMyTurn(); });
                                   settle();
                                   // Short of the halfway mark at 310, so the picture catches the
                                   // dice in motion.
                                   advance(200);
                                 }});
  }
  // Three sizes with two pictures each.
  testing::expectShots(paths, 6);
}

}  // namespace
}  // namespace tavrune
