/*
 * Drives the solo tic-tac-toe and connect four boards with clicks and key presses, and reads the
 * outcome from the board views and the "solo_status" label. Both tests walk in through the hub and
 * pick a level before a board exists. After each move they settle on statusReads, so the
 * computer's reply counts as arrived once the label gives the turn back. The mouse test runs both
 * games in one session, so each part needs the page the part before it left open.
 */
#include "journeys/journey_fixture.h"

#include "core/app_kernel/l10n.h"
#include "features/games/connect4/presentation/connect4_board_view.h"
#include "features/games/solo/presentation/solo_ttt_board_view.h"
#include "shared/a11y/live_line.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

using tavrune::journeys::JourneyClient;
using tavrune::SoloTttBoard;
using tavrune::TttMark;

class SoloGamesJourney : public tavrune::journeys::SignedInJourney {};

// Expected texts go through the same translation lookup as the app's, so the checks hold no
// wording of their own.
QString statusKeyText(const char* key) { return tavrune::t(QString::fromLatin1(key)); }

// Looks the label up on each call and gives false when there is none, so it can be polled while
// pages change.
bool statusReads(const char* key) {
  auto* status = JourneyClient::find<QLabel>(QStringLiteral("solo_status"));
  return status && status->text() == statusKeyText(key);
}

// From the hub to the solo games: a hard tic-tac-toe played to its end and
// again, then a drop of connect four answered by the computer.
TEST_F(SoloGamesJourney, BothOfflineGamesPlayAgainstTheComputer) {
  if (stopped()) return;
  JourneyClient::clickOn(QStringLiteral("bar_hub_title"));
  JourneyClient::clickOn(QStringLiteral("hub_tile_solo_title"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("solo_hub_page")), nullptr) << "no solo hub";
  JourneyClient::clickOn(QStringLiteral("solo_card_tictactoe"));
  JourneyClient::clickOn(QStringLiteral("solo_level_2"));
  auto* board = JourneyClient::waitFor<tavrune::SoloTttBoardView>(QStringLiteral("solo_ttt_board"));
  ASSERT_NE(board, nullptr) << "no tic-tac-toe";
  ASSERT_TRUE(statusReads("solo_your_turn"));

  // The user takes the lowest free cell each turn; hard never lets him win.
  while (JourneyClient::find(QStringLiteral("solo_again")) == nullptr) {
    // A copy from before the click: the cell is chosen from this state, whatever the view does
    // afterwards.
    const SoloTttBoard before = board->board();
    // The scan has no upper bound: it relies on a free cell being left as long as "solo_again" is
    // absent. If the user holds 0 and the computer 1, it stops at 2.
    int cell = 0;
    while (before[cell] != TttMark::Free) ++cell;
    JourneyClient::click(board, Qt::LeftButton, board->cellRect(cell));
    // Read without a settle: the user's own mark must be on the board as soon as the click
    // returns.
    ASSERT_EQ(board->board()[cell], TttMark::User);
    // The second condition covers the move that ends the game, after which the turn does not come
    // back to the user.
    ASSERT_TRUE(JourneyClient::settle([] {
      return statusReads("solo_your_turn") || JourneyClient::find(QStringLiteral("solo_again")) != nullptr;
    })) << "the computer did not answer";
  }
  EXPECT_FALSE(statusReads("solo_you_win"));
  EXPECT_TRUE(statusReads("solo_you_lose") || statusReads("solo_draw"));
  JourneyClient::clickOn(QStringLiteral("solo_again"));
  // The same view is read after the restart, so a new game has to clear this board rather than
  // replace the widget.
  EXPECT_EQ(board->board(), SoloTttBoard{});
  EXPECT_TRUE(statusReads("solo_your_turn"));

  // Back to the hub, on to connect four.
  QWidget* game = JourneyClient::find(QStringLiteral("solo_tictactoe_page"));
  ASSERT_NE(game, nullptr);
  // Other pages name their back button "app_bar_back" too, so the search starts from the game's
  // own page.
  JourneyClient::click(game->findChild<QWidget*>(QStringLiteral("app_bar_back")));
  // The game page has to be gone before the next click looks for a card on the hub.
  ASSERT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("solo_tictactoe_page")) == nullptr; }));
  JourneyClient::clickOn(QStringLiteral("solo_card_connect4"));
  JourneyClient::clickOn(QStringLiteral("solo_level_1"));
  auto* discs = JourneyClient::waitFor<tavrune::Connect4BoardView>(QStringLiteral("connect4Board"));
  ASSERT_NE(discs, nullptr) << "no connect four";
  JourneyClient::click(discs, Qt::LeftButton, discs->columnRect(3));
  ASSERT_TRUE(JourneyClient::settle([] { return statusReads("solo_your_turn"); })) << "the computer did not answer";
  // Looked up again, so the checks do not rest on the pointer taken before the move.
  auto* answered = JourneyClient::find<tavrune::Connect4BoardView>(QStringLiteral("connect4Board"));
  ASSERT_NE(answered, nullptr);
  // One disc of each letter means one drop and one answer, wherever the computer chose to play.
  EXPECT_EQ(answered->picture().board.count(QStringLiteral("Y")), 1);
  EXPECT_EQ(answered->picture().board.count(QStringLiteral("R")), 1);
}

// The offline tic-tac-toe with the keys alone: Tab comes to the board, the
// arrows walk its cells and Enter takes one, and the computer answers; a
// screen reader hears the cell the keys stand on and whose turn it is.
TEST_F(SoloGamesJourney, TicTacToeIsPlayedWithTheKeysAlone) {
  if (stopped()) return;
  JourneyClient::clickOn(QStringLiteral("bar_hub_title"));
  JourneyClient::clickOn(QStringLiteral("hub_tile_solo_title"));
  JourneyClient::clickOn(QStringLiteral("solo_card_tictactoe"));
  JourneyClient::clickOn(QStringLiteral("solo_level_1"));
  auto* board = JourneyClient::waitFor<tavrune::SoloTttBoardView>(QStringLiteral("solo_ttt_board"));
  ASSERT_NE(board, nullptr) << "no tic-tac-toe";
  // Qt reports a focus widget only for the active window, so the Tab loop below needs this first.
  board->window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(board->window()));
  // Twenty presses at most: a board outside the Tab chain then fails the check below instead of
  // looping forever.
  for (int i = 0; i < 20 && QApplication::focusWidget() != board; ++i) {
    QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : board->window();
    QTest::keyClick(at, Qt::Key_Tab);
  }
  ASSERT_EQ(QApplication::focusWidget(), board) << "Tab never comes to the board";
  QTest::keyClick(board, Qt::Key_Right);
  QTest::keyClick(board, Qt::Key_Down);
  // Cells count row by row in threes: from 0, Right gives 1 and Down adds 3, which is row 1,
  // column 1.
  EXPECT_EQ(board->keyCell(), 4);
  // The board is one widget, so its focused child is what tells a reader which cell the keys are
  // on.
  QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(board);
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(grid->focusChild(), nullptr) << "the reader is not told where the keys are";
  EXPECT_EQ(grid->focusChild()->text(QAccessible::Name),
            tavrune::BoardCells::rowColumnName(1, 1) + QStringLiteral(", ") + statusKeyText("a11y_empty"));
  client.shot(QStringLiteral("solo_ttt_keys"));
  QTest::keyClick(board, Qt::Key_Return);
  EXPECT_EQ(board->board()[4], TttMark::User) << "Enter took no cell";
  ASSERT_TRUE(JourneyClient::settle([] { return statusReads("solo_your_turn"); })) << "the computer did not answer";
  auto* status = JourneyClient::find<QLabel>(QStringLiteral("solo_status"));
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(tavrune::liveLineSaid(status), statusKeyText("solo_your_turn"));
  EXPECT_EQ(QApplication::focusWidget(), board) << "the keys left the board after the move";
}

}  // namespace
