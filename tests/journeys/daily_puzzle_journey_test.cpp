#include "journeys/journey_fixture.h"

#include "core/app_kernel/l10n.h"
#include "core/time/clock.h"
#include "features/games/chess/presentation/chess_board_view.h"
#include "support/daily_puzzles.h"

#include <QLabel>

namespace {

using tavrune::journeys::JourneyClient;

class DailyPuzzleJourney : public tavrune::journeys::SignedInJourney {};

int puzzleCell(const QString& square) { return (square.at(0).unicode() - 'a') + 8 * (8 - square.mid(1).toInt()); }

bool puzzleMessageIs(const QString& text) {
  auto* message = JourneyClient::find<QLabel>(QStringLiteral("puzzle_message"));
  return message && message->text() == text;
}

// From the hub to the day's puzzle: a wrong move, then the right one, which
// the stand-in pays for.
TEST_F(DailyPuzzleJourney, AWrongMoveThenTheRightOneSolvesIt) {
  if (stopped()) return;
  JourneyClient::clickOn(QStringLiteral("bar_hub_title"));
  JourneyClient::clickOn(QStringLiteral("hub_tile_puzzle_title"));
  auto* board = JourneyClient::waitFor<tavrune::ChessBoardView>(QStringLiteral("chessBoard"));
  ASSERT_NE(board, nullptr) << "no puzzle board";
  const tavrune::testing::DailyPuzzleSpec& today =
      tavrune::testing::dailyPuzzleOn(tavrune::Clock::instance().nowMs() / 86'400'000);
  ASSERT_TRUE(JourneyClient::settle([&] { return board->picture().board.join(QString()) == today.board; }));
  // The king's step sideways solves none of them.
  const int king = today.board.indexOf(QLatin1Char('K'));
  JourneyClient::click(board, Qt::LeftButton, board->squareRect(king));
  JourneyClient::click(board, Qt::LeftButton, board->squareRect(king - 1));
  ASSERT_TRUE(JourneyClient::settle([] { return puzzleMessageIs(tavrune::t(QStringLiteral("cp_wrong"))); }));
  JourneyClient::click(board, Qt::LeftButton, board->squareRect(puzzleCell(today.from)));
  JourneyClient::click(board, Qt::LeftButton, board->squareRect(puzzleCell(today.to)));
  ASSERT_TRUE(JourneyClient::settle([] {
    return puzzleMessageIs(tavrune::t(QStringLiteral("cp_correct")) + QStringLiteral("  +10🪙"));
  })) << "not solved";
}

}  // namespace
