/*
 * Opens the day's chess puzzle from the hub, checks the size and colours of the drawn board, then
 * plays a wrong move and the right one. The expected position and solution come from the test
 * support's puzzle for the clock's current day. Cells are numbered 0 to 63, row by row from the
 * top left, alike in the position string, the view's rectangles and puzzleCell. The shown position
 * must match the expected one before anything is measured or clicked.
 */
#include "journeys/journey_fixture.h"

#include "core/app_kernel/l10n.h"
#include "core/time/clock.h"
#include "features/games/chesspuzzle/presentation/puzzle_board_view.h"
#include "shared/theme/theme.h"
#include "support/daily_puzzles.h"

#include <QLabel>

namespace {

using tavrune::journeys::JourneyClient;

class DailyPuzzleJourney : public tavrune::journeys::SignedInJourney {};

// Turns a square's name into its cell: "a8" is 0, "h1" is 63, and "e4" is 4 + 8 * (8 - 4) = 36.
// The file letter must be lower case.
int puzzleCell(const QString& square) { return (square.at(0).unicode() - 'a') + 8 * (8 - square.mid(1).toInt()); }

// A label that isn't there yet counts as no match, so this can be polled.
bool puzzleMessageIs(const QString& text) {
  auto* message = JourneyClient::find<QLabel>(QStringLiteral("puzzle_message"));
  return message && message->text() == text;
}

// From the hub to the day's puzzle, on its own board (slate blue and
// grey-blue, the window's width up to 460 less 16): a wrong move, then the
// right one, which the stand-in pays for.
TEST_F(DailyPuzzleJourney, AWrongMoveThenTheRightOneSolvesIt) {
  if (stopped()) return;
  JourneyClient::clickOn(QStringLiteral("bar_hub_title"));
  JourneyClient::clickOn(QStringLiteral("hub_tile_puzzle_title"));
  auto* board = JourneyClient::waitFor<tavrune::PuzzleBoardView>(QStringLiteral("puzzle_board"));
  ASSERT_NE(board, nullptr) << "no puzzle board";
  // Whole-number division by the milliseconds of a day gives the day's number.
  const tavrune::testing::DailyPuzzleSpec& today =
      tavrune::testing::dailyPuzzleOn(tavrune::Clock::instance().nowMs() / 86'400'000);
  ASSERT_TRUE(JourneyClient::settle([&] { return board->board() == today.board; }));
  // The first and last cells are opposite corners, so their union spans the whole board.
  const QRect whole = board->cellRect(0).united(board->cellRect(63));
  EXPECT_NEAR(whole.width(), tavrune::PuzzleBoardView::sideFor(board->width()), 1);
  EXPECT_GE(whole.width(), 400) << "the board is smaller than the window allows";
  EXPECT_EQ(whole.width(), whole.height());
  // An empty cell of each colour, seen as the window draws it.
  const QImage seen = board->grab().toImage();
  int light = -1;
  int dark = -1;
  for (int cell = 0; cell < 64; ++cell) {
    if (today.board.at(cell) != QLatin1Char('.')) continue;
    // Row plus column is even on light cells: cell 0 is light, cells 1 and 8 are dark. The
    // reference picks the slot to fill, and -1 means none found yet, so the first empty cell of
    // each colour stays. Empty cells keep a piece from covering the sampled centre.
    int& slot = (cell / 8 + cell % 8) % 2 == 0 ? light : dark;
    if (slot < 0) slot = cell;
  }
  ASSERT_GE(light, 0);
  ASSERT_GE(dark, 0);
  const auto drawn = [&](int cell) { return seen.pixelColor(board->cellRect(cell).center()).rgb(); };
  EXPECT_EQ(drawn(light), QColor::fromRgba(tavrune::PuzzleBoardView::kLightCell).rgb());
  EXPECT_EQ(drawn(dark), QColor::fromRgba(tavrune::PuzzleBoardView::kDarkCell).rgb());
  client.shot(QStringLiteral("daily_puzzle"));
  // The king's step sideways solves none of them.
  const int king = today.board.indexOf(QLatin1Char('K'));
  JourneyClient::click(board, Qt::LeftButton, board->cellRect(king));
  // Sampled one pixel in from the corner, where the piece in the middle doesn't hide the marking.
  EXPECT_EQ(board->grab().toImage().pixelColor(board->cellRect(king).topLeft() + QPoint(1, 1)).rgb(),
            tavrune::currentTheme().brand.rgb())
      << "the from-square is not marked";
  // One cell to the left, such as 60 (e1) to 59 (d1). This needs a king off the a-file, where the
  // cell before belongs to the row above.
  JourneyClient::click(board, Qt::LeftButton, board->cellRect(king - 1));
  // The verdict on the wrong move is awaited before the next clicks, so they begin a fresh move.
  ASSERT_TRUE(JourneyClient::settle([] { return puzzleMessageIs(tavrune::t(QStringLiteral("cp_wrong"))); }));
  JourneyClient::click(board, Qt::LeftButton, board->cellRect(puzzleCell(today.from)));
  JourneyClient::click(board, Qt::LeftButton, board->cellRect(puzzleCell(today.to)));
  ASSERT_TRUE(JourneyClient::settle([] {
    return puzzleMessageIs(tavrune::t(QStringLiteral("cp_correct")) + QStringLiteral("  +10🪙"));
  })) << "not solved";
}

}  // namespace
