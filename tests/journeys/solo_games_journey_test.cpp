#include "journeys/journey_fixture.h"

#include "core/app_kernel/l10n.h"
#include "features/games/connect4/presentation/connect4_board_view.h"
#include "features/games/solo/presentation/solo_ttt_board_view.h"

#include <QLabel>

namespace {

using tavrune::journeys::JourneyClient;
using tavrune::SoloTttBoard;
using tavrune::TttMark;

class SoloGamesJourney : public tavrune::journeys::SignedInJourney {};

QString statusKeyText(const char* key) { return tavrune::t(QString::fromLatin1(key)); }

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
    const SoloTttBoard before = board->board();
    int cell = 0;
    while (before[cell] != TttMark::Free) ++cell;
    JourneyClient::click(board, Qt::LeftButton, board->cellRect(cell));
    ASSERT_EQ(board->board()[cell], TttMark::User);
    ASSERT_TRUE(JourneyClient::settle([] {
      return statusReads("solo_your_turn") || JourneyClient::find(QStringLiteral("solo_again")) != nullptr;
    })) << "the computer did not answer";
  }
  EXPECT_FALSE(statusReads("solo_you_win"));
  EXPECT_TRUE(statusReads("solo_you_lose") || statusReads("solo_draw"));
  JourneyClient::clickOn(QStringLiteral("solo_again"));
  EXPECT_EQ(board->board(), SoloTttBoard{});
  EXPECT_TRUE(statusReads("solo_your_turn"));

  // Back to the hub, on to connect four.
  QWidget* game = JourneyClient::find(QStringLiteral("solo_tictactoe_page"));
  ASSERT_NE(game, nullptr);
  JourneyClient::click(game->findChild<QWidget*>(QStringLiteral("app_bar_back")));
  ASSERT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("solo_tictactoe_page")) == nullptr; }));
  JourneyClient::clickOn(QStringLiteral("solo_card_connect4"));
  JourneyClient::clickOn(QStringLiteral("solo_level_1"));
  auto* discs = JourneyClient::waitFor<tavrune::Connect4BoardView>(QStringLiteral("connect4Board"));
  ASSERT_NE(discs, nullptr) << "no connect four";
  JourneyClient::click(discs, Qt::LeftButton, discs->columnRect(3));
  ASSERT_TRUE(JourneyClient::settle([] { return statusReads("solo_your_turn"); })) << "the computer did not answer";
  auto* answered = JourneyClient::find<tavrune::Connect4BoardView>(QStringLiteral("connect4Board"));
  ASSERT_NE(answered, nullptr);
  EXPECT_EQ(answered->picture().board.count(QStringLiteral("Y")), 1);
  EXPECT_EQ(answered->picture().board.count(QStringLiteral("R")), 1);
}

}  // namespace
