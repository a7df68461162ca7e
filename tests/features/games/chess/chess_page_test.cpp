// The chess page in the board-game frame, seated against the stand-in's
// chess room over loopback: Alice on the page (the session token), Bob on a
// controller of his own.
#include "core/game_slot/channel_game_slot.h"
#include "core/game_ui/game_room_people.h"
#include "core/secure_token_store/secure_token_store.h"
#include "core/server/server_config.h"
#include "features/games/chess/presentation/chess_board_view.h"
#include "features/games/chess/presentation/chess_page.h"
#include "features/games/chess/presentation/controllers/chess_controller.h"
#include "features/games/replays/presentation/replay_share_button.h"
#include "shared/a11y/accessible_kit.h"
#include "shared/game_ui/game_challenge_lobby.h"
#include "shared/view_shots.h"
#include "shared/widgets/plain_text_audit.h"
#include "shared/widgets/ui_test_fixture.h"
#include "support/board_rooms.h"
#include "support/fake_service.h"
#include "support/game_page_fixture.h"
#include "support/hostile_names.h"
#include "support/game_server.h"
#include "support/test_async.h"
#include "support/voice_session_as.h"

#include <QAccessible>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace tavrune {
namespace {

using testing::spinUntil;

const QString kChessPageRoom = QStringLiteral("vc-chess");

class ChessPageTest : public testing::GamePageTest<ChessPage> {
 protected:
  void SetUp() override {
    GamePageTest::SetUp();
    server.addUser(QStringLiteral("tok-a"), QStringLiteral("alice"));
    server.addUser(QStringLiteral("tok-b"), QStringLiteral("bob"));
    server.addUser(QStringLiteral("tok-c"), QStringLiteral("cid"));
    server.setRoomCheck([](const QString& channel, const QString&) { return channel != QLatin1String("vc-locked"); });
    SecureTokenStore::setCurrentToken(QStringLiteral("tok-a"));
    aliceVoice = testing::voiceSessionAs(service, QStringLiteral("alice"));
    bobVoice = testing::voiceSessionAs(service, QStringLiteral("bob"));
  }
  void dropPlayers() override { bob.reset(); }

  ChessPage* openPage(const QString& room = kChessPageRoom) {
    page = new ChessPage(*aliceVoice, room, window());
    page->resize(window()->size());
    page->show();
    return page;
  }
  // Alice (White, she challenged) and Bob seated and playing.
  void seat() {
    openPage();
    bob = startedPlayer<ChessController>(*bobVoice, kChessPageRoom, QStringLiteral("tok-b"));
    ASSERT_TRUE(spinUntil([&] { return page->controller().state().joined.size() == 2; }));
    page->controller().challenge(QStringLiteral("bob"));
    ASSERT_TRUE(spinUntil([&] { return bob->incomingChallenge(); }));
    bob->accept();
    ASSERT_TRUE(spinUntil([&] { return page->controller().isMyTurn(); }));
  }
  ChessBoardView* board() { return page->findChild<ChessBoardView*>("chessBoard"); }
  QPoint centreOf(int square) { return board()->squareRect(square).center(); }
  void tapSquare(int square) { QTest::mouseClick(board(), Qt::LeftButton, {}, centreOf(square)); }
  QString pill() { return page->findChild<QLabel*>("boardGameTurnPill")->text(); }

  testing::GameServer server{service, QString::fromLatin1(testing::kChessGameKey),
                             [](const testing::GameRoomEnv& env) { return std::make_unique<testing::ChessRoomRules>(env); }};
  std::unique_ptr<VoiceSession> aliceVoice;
  std::unique_ptr<VoiceSession> bobVoice;
  std::unique_ptr<ChessController> bob;
};

TEST(ChessBoardSide, TheAvailableWidthHeldWithin200And440) {
  EXPECT_EQ(chessBoardSide(std::nullopt), 360);
  EXPECT_EQ(chessBoardSide(120), 200);
  EXPECT_EQ(chessBoardSide(300), 300);
  EXPECT_EQ(chessBoardSide(900), 440);
}

// Square s is file a+s%8, rank 8-s/8: e2 = 52, d2 = 51, h1 = 63, e7 = 12.
TEST_F(ChessPageTest, TapsSelectSwitchClearAndMove) {
  seat();
  struct Case {
    const char* what;
    int square;
    int selectedAfter;
  };
  const Case cases[] = {
      {"the opponent's piece", 12, -1},
      {"an own piece that cannot move", 63, -1},
      {"an own piece", 52, 52},
      {"an empty square that is no target", 27, -1},
      {"an own piece again", 52, 52},
      {"another own piece switches", 51, 51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tapSquare(c.square);
    EXPECT_EQ(page->selected(), c.selectedAfter);
    EXPECT_EQ(server.count(QStringLiteral("move")), 0);
  }
  EXPECT_EQ(board()->picture().targets, (QSet<int>{43, 35}));
  // A target sends one move and clears the selection at once.
  tapSquare(35);
  EXPECT_EQ(page->selected(), -1);
  ASSERT_TRUE(spinUntil([&] { return bob->isMyTurn(); }));
  EXPECT_EQ(server.frames().last().json, (QJsonObject{{"op", "move"}, {"from", 51}, {"to", 35}}));
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().lastTo == 35; }));
  // The page redraws its board after the state has come in.
  EXPECT_TRUE(spinUntil([&] { return board()->picture().lastFrom == 51; })) << "the board shows no last move";
  // Off turn nothing selects.
  tapSquare(52);
  EXPECT_EQ(page->selected(), -1);
}

// A screen reader reads every square by what stands there and presses it as
// the pointer taps it: the same selection, the same move.
TEST_F(ChessPageTest, AReaderReadsTheSquaresAndPlaysAMoveByPressingThem) {
  installAccessibleKit();
  seat();
  ASSERT_NE(QAccessible::queryAccessibleInterface(board()), nullptr);
  ASSERT_EQ(QAccessible::queryAccessibleInterface(board())->childCount(), 64);
  // Asked of the board shown now: a new state may bring a new board.
  const auto square = [&](int s) {
    QAccessibleInterface* piece = QAccessible::queryAccessibleInterface(board())->child(s);
    EXPECT_NE(piece, nullptr);
    return piece;
  };
  struct Named {
    int square;
    const char* name;
  };
  for (const Named& n : {Named{52, "e2, white pawn"}, Named{4, "e8, black king"}, Named{36, "e4, empty"},
                         Named{0, "a8, black rook"}, Named{63, "h1, white rook"}}) {
    SCOPED_TRACE(n.name);
    EXPECT_EQ(square(n.square)->text(QAccessible::Name), QString::fromUtf8(n.name));
    EXPECT_EQ(square(n.square)->role(), QAccessible::Cell);
  }
  const auto press = [&](int s) {
    QAccessibleActionInterface* action = square(s)->actionInterface();
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
    action->doAction(QAccessibleActionInterface::pressAction());
    // The press runs after the reply to the reader, on the next turn.
    QCoreApplication::processEvents();
  };
  press(52);
  EXPECT_EQ(page->selected(), 52);
  EXPECT_TRUE(square(52)->state().selected);
  EXPECT_EQ(square(36)->text(QAccessible::Description), QStringLiteral("a move can go here"));
  press(36);
  ASSERT_TRUE(spinUntil([&] { return bob->isMyTurn(); }));
  EXPECT_EQ(server.frames().last().json, (QJsonObject{{"op", "move"}, {"from", 52}, {"to", 36}}));
  ASSERT_TRUE(spinUntil([&] { return board()->picture().lastTo == 36; }));
  EXPECT_EQ(square(36)->text(QAccessible::Name), QStringLiteral("e4, white pawn"));
  EXPECT_EQ(square(36)->text(QAccessible::Description), QStringLiteral("last move"));
}

// The keyboard alone: the arrows walk the squares from a8, Enter taps.
TEST_F(ChessPageTest, TheKeyboardWalksTheSquaresAndEnterTapsThem) {
  seat();
  window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
  board()->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(board()->hasFocus());
  EXPECT_EQ(board()->keyCell(), 0);
  for (int i = 0; i < 6; ++i) QTest::keyClick(board(), Qt::Key_Down);
  for (int i = 0; i < 4; ++i) QTest::keyClick(board(), Qt::Key_Right);
  EXPECT_EQ(board()->keyCell(), 52);
  QTest::keyClick(board(), Qt::Key_Return);
  EXPECT_EQ(page->selected(), 52);
  QTest::keyClick(board(), Qt::Key_Up);
  QTest::keyClick(board(), Qt::Key_Up);
  QTest::keyClick(board(), Qt::Key_Space);
  ASSERT_TRUE(spinUntil([&] { return bob->isMyTurn(); }));
  EXPECT_EQ(server.frames().last().json, (QJsonObject{{"op", "move"}, {"from", 52}, {"to", 36}}));
  // The edges hold: no wrap to the other side.
  QTest::keyClick(board(), Qt::Key_End);
  QTest::keyClick(board(), Qt::Key_Right);
  EXPECT_EQ(board()->keyCell(), 39);
}

// The tick rewrites the pill and leaves the board alone: a press before it
// and a release after it are one tap.
TEST_F(ChessPageTest, ATickTouchesOnlyThePillSoATapSpanningItLands) {
  seat();
  const QString before = pill();
  EXPECT_TRUE(before.endsWith(QStringLiteral(" · 60s"))) << before.toStdString();
  QPointer<ChessBoardView> shown = board();
  QTest::mousePress(shown, Qt::LeftButton, {}, centreOf(52));
  advance(1000);
  ASSERT_FALSE(shown.isNull());
  QTest::mouseRelease(shown, Qt::LeftButton, {}, centreOf(52));
  EXPECT_EQ(page->selected(), 52);
  EXPECT_TRUE(pill().endsWith(QStringLiteral(" · 59s"))) << pill().toStdString();
  EXPECT_EQ(board(), shown.data());
}

// The new-game question belongs to the page: when the slot closes the page
// meanwhile, the dialog goes too and a late answer sends nothing.
TEST_F(ChessPageTest, TheNewGameQuestionClosesWithThePage) {
  seat();
  openChannelGame(kChessPageRoom, page);
  QTest::mouseClick(page->findChild<QToolButton*>("boardGameNewGame"), Qt::LeftButton);
  QPointer<QDialog> dialog = window()->findChild<QDialog*>("gameResetDialog");
  ASSERT_FALSE(dialog.isNull());
  closeChannelGame(kChessPageRoom);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(page.isNull());
  QApplication::processEvents();
  EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
  if (dialog) {
    if (auto* confirm = dialog->findChild<QPushButton*>("gameResetConfirm")) confirm->click();
  }
  QApplication::processEvents();
  EXPECT_EQ(server.count(QStringLiteral("reset")), 0);
}

TEST_F(ChessPageTest, TheNewGameAskedAndConfirmedResignsAndAMatchRoomHasNone) {
  seat();
  QTest::mouseClick(page->findChild<QToolButton*>("boardGameNewGame"), Qt::LeftButton);
  auto* dialog = window()->findChild<QDialog*>("gameResetDialog");
  ASSERT_NE(dialog, nullptr);
  dialog->findChild<QPushButton*>("gameResetConfirm")->click();
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().phase == QLatin1String("end"); }));
  EXPECT_EQ(page->findChild<QLabel*>("boardGameResult")->text(), L10n::t(QStringLiteral("game_you_lose")));
  EXPECT_NE(page->findChild<ChessBoardView*>("chessBoard"), nullptr);

  delete page;
  openPage(QStringLiteral("mm:match-1"));
  EXPECT_EQ(page->findChild<QToolButton*>("boardGameNewGame"), nullptr);
}

// A page whose room cannot be entered shows the error view; its close takes
// the slot's game off the screen, the page with it.
TEST_F(ChessPageTest, TheErrorViewClosesTheSlotGame) {
  openPage(QStringLiteral("vc-locked"));
  openChannelGame(QStringLiteral("vc-locked"), page);
  ASSERT_TRUE(spinUntil([&] { return page->findChild<QPushButton*>("gameErrorClose") != nullptr; }));
  QTest::mouseClick(page->findChild<QPushButton*>("gameErrorClose"), Qt::LeftButton);
  EXPECT_FALSE(channelGame().value().has_value());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(page.isNull());
}

// The side to move in check reads "game_check" beside the status; a player's
// end view offers the replay for "chess".
TEST_F(ChessPageTest, TheCheckLabelAndAPlayersReplayShare) {
  seat();
  const auto play = [&](ChessController& who, int from, int to) {
    const int revision = page->controller().stateRevision();
    who.move(from, to);
    ASSERT_TRUE(spinUntil([&] { return page->controller().stateRevision() > revision; }));
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  play(page->controller(), 52, 36);  // e4
  play(*bob, 13, 21);                // f6
  EXPECT_EQ(page->findChild<QLabel*>("chessCheck"), nullptr);
  play(page->controller(), 59, 31);  // Qh5+
  auto* check = page->findChild<QLabel*>("chessCheck");
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->text(), L10n::t(QStringLiteral("game_check")));
  bob->restart();  // resigns
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().phase == QLatin1String("end"); }));
  QApplication::processEvents();
  auto* share = page->findChild<ReplayShareButton*>();
  ASSERT_NE(share, nullptr);
  EXPECT_EQ(share->game(), "chess");
}

// Alice watches Bob and Cid: the end reads the winner, with no replay to
// share; a phase the page does not know shows the lobby.
TEST_F(ChessPageTest, AWatchersEndReadsTheWinnerAndAnUnknownPhaseTheLobby) {
  openPage();
  bob = std::make_unique<ChessController>(*bobVoice, kChessPageRoom,
                                          []() -> std::optional<QString> { return QStringLiteral("tok-b"); });
  bob->start();
  auto cidVoice = testing::voiceSessionAs(service, QStringLiteral("cid"));
  ChessController cid(*cidVoice, kChessPageRoom, []() -> std::optional<QString> { return QStringLiteral("tok-c"); });
  cid.start();
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().joined.size() == 3; }));
  bob->challenge(QStringLiteral("cid"));
  ASSERT_TRUE(spinUntil([&] { return cid.incomingChallenge(); }));
  cid.accept();
  ASSERT_TRUE(spinUntil([&] { return bob->isMyTurn(); }));
  bob->restart();
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().phase == QLatin1String("end"); }));
  QApplication::processEvents();
  EXPECT_EQ(page->findChild<QLabel*>("boardGameResult")->text(), L10n::t(QStringLiteral("game_winner")) + ": cid");
  EXPECT_EQ(page->findChild<ReplayShareButton*>(), nullptr) << "a watcher shares nothing";

  const QJsonObject odd{{"t", "state"}, {"phase", "intermission"}, {"joined", QJsonArray{"alice", "bob", "cid"}}};
  ASSERT_TRUE(server.sendText(QString::fromUtf8(QJsonDocument(odd).toJson()), 1));
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().phase == QLatin1String("intermission"); }));
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  auto* lobby = page->findChild<GameChallengeLobby*>();
  ASSERT_NE(lobby, nullptr);
  EXPECT_TRUE(lobby->isVisibleTo(page));
  EXPECT_EQ(page->findChild<QLabel*>("boardGameResult"), nullptr);
}

// A room of thousands, some with markup in their names, from frames sent two
// seconds apart: the lobby and the chips draw the first names and "+N", and
// each frame updates them in place.
TEST_F(ChessPageTest, AHugeRoomsLobbyIsBoundedAndUpdatedInPlace) {
  openPage();
  ASSERT_TRUE(spinUntil([&] { return page->controller().state().joined.size() == 1; }));
  QApplication::processEvents();
  const auto roomOf = [](int size, const QString& tag) {
    QJsonArray joined{QStringLiteral("alice")};
    for (int i = 1; i < size; ++i) joined.append(testing::hostileName(tag + QString::number(i)));
    return QJsonObject{{"t", "state"}, {"phase", "lobby"}, {"joined", joined}, {"players", QJsonArray{}}};
  };
  QPointer<GameChallengeLobby> lobby;
  QPointer<QWidget> chips;
  QList<QLabel*> firstRows;
  for (const auto& [size, tag] : {std::pair{5000, QStringLiteral("a")}, std::pair{3000, QStringLiteral("b")}}) {
    const int revision = page->controller().stateRevision();
    ASSERT_TRUE(server.sendText(QString::fromUtf8(QJsonDocument(roomOf(size, tag)).toJson()), 1));
    ASSERT_TRUE(spinUntil([&] { return page->controller().stateRevision() > revision; }));
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* shown = page->findChild<GameChallengeLobby*>();
    ASSERT_NE(shown, nullptr);
    if (lobby) EXPECT_EQ(shown, lobby.data()) << "the lobby was built again for a frame";
    lobby = shown;
    QList<QLabel*> rows = lobby->findChildren<QLabel*>(QStringLiteral("gameRoomName"));
    ASSERT_EQ(rows.size(), kRoomNamesShown);
    if (!firstRows.isEmpty()) EXPECT_EQ(rows, firstRows) << "the name rows were built again";
    firstRows = rows;
    EXPECT_EQ(rows.first()->text(), testing::hostileName(tag + QStringLiteral("1")));
    EXPECT_EQ(lobby->findChild<QLabel*>(QStringLiteral("gameRoomMore"))->text(),
              QStringLiteral("+") + QString::number(size - 1 - kRoomNamesShown));
    EXPECT_EQ(lobby->findChild<QLabel*>(QStringLiteral("gameRoomHeader"))->text(),
              L10n::t(QStringLiteral("bs_in_room")) + QStringLiteral(" (") + QString::number(size) + QLatin1Char(')'));
    auto* watching = page->findChild<QToolButton*>(QStringLiteral("gameChipWatching"));
    ASSERT_NE(watching, nullptr);
    EXPECT_EQ(watching->text().section(QLatin1Char(' '), 0, 0), QString::number(size));
    if (chips) EXPECT_EQ(watching->parentWidget(), chips.data()) << "the chips were built again";
    chips = watching->parentWidget();
    auto* menu = page->findChild<QMenu*>(QStringLiteral("gameChipWatchingMenu"));
    ASSERT_NE(menu, nullptr);
    // The header, the divider, the first names and the "+N" line, once opened.
    menu->popup(QPoint(0, 0));
    EXPECT_EQ(menu->actions().size(), 2 + kRoomNamesShown + 1);
    menu->hide();
    testing::expectPlainTexts(page);
  }
}

TEST_F(ChessPageTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  QStringList paths = testing::saveShots({QStringLiteral("chess_lobby"),
                                          [&](QWidget* host) { return page = new ChessPage(*aliceVoice, kChessPageRoom, host); },
                                          {QSize(820, 560)},
                                          [&] { spinUntil([&] { return page->controller().state().joined.size() == 1; }); }});
  delete page;
  seat();
  tapSquare(52);
  delete page;
  for (const QSize size : {QSize(565, 560), QSize(820, 560), QSize(1400, 900)}) {
    paths += testing::saveShots({QStringLiteral("chess_play"),
                                 [&](QWidget* host) {
                                   page = new ChessPage(*aliceVoice, kChessPageRoom, host);
                                   return page.data();
                                 },
                                 {size},
                                 [&] {
                                   spinUntil([&] { return page->controller().isMyTurn(); });
                                   QApplication::processEvents();
                                 }});
  }
  bob->restart();
  ASSERT_TRUE(spinUntil([&] { return bob->state().phase == QLatin1String("end"); }));
  paths += testing::saveShots({QStringLiteral("chess_end"),
                               [&](QWidget* host) { return page = new ChessPage(*aliceVoice, kChessPageRoom, host); },
                               {QSize(820, 560), QSize(1400, 900)},
                               [&] { spinUntil([&] { return page->controller().state().phase == QLatin1String("end"); }); }});
  testing::expectShots(paths, 6);
}

}  // namespace
}  // namespace tavrune
