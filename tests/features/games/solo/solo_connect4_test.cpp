#include "features/games/solo/domain/solo_connect4.h"
#include "solo_test_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace tavrune;

namespace {

// Six rows of seven characters, the TOP row first (as the board is drawn):
// 'U' the user's disc, 'C' the computer's, '.' free.
SoloC4Board c4Board(const char* rows) {
  SoloC4Board board{};
  int i = 0;
  for (const char* p = rows; *p; ++p) {
    if (*p == ' ' || *p == '\n') continue;
    const int row = kSoloC4Rows - 1 - i / kSoloC4Columns;
    const int column = i % kSoloC4Columns;
    board[row * kSoloC4Columns + column] = *p == 'U' ? kSoloC4User : *p == 'C' ? kSoloC4Computer : 0;
    ++i;
  }
  return board;
}

const SoloRandom kC4NeverRandom = fixedSoloRandom({}, 0.99);

TEST(SoloConnect4, DropFillsTheLowestFreeRow) {
  SoloC4Board board{};
  ASSERT_TRUE(soloC4Drop(board, 2, kSoloC4User));
  ASSERT_TRUE(soloC4Drop(board, 2, kSoloC4Computer));
  EXPECT_EQ(soloC4At(board, 0, 2), kSoloC4User);
  EXPECT_EQ(soloC4At(board, 1, 2), kSoloC4Computer);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(soloC4Drop(board, 2, kSoloC4User));
  const SoloC4Board full = board;
  EXPECT_FALSE(soloC4Drop(board, 2, kSoloC4User));
  EXPECT_FALSE(soloC4Drop(board, 7, kSoloC4User));
  EXPECT_FALSE(soloC4Drop(board, -1, kSoloC4User));
  EXPECT_EQ(board, full);
}

TEST(SoloConnect4, LinesOfFour) {
  const struct {
    const char* rows;
    bool user;
    bool computer;
  } cases[] = {
      {"....... ....... ....... ....... ....... UUUU...", true, false},
      {"....... ....... ....... ....... ....... UUU.UUU", false, false},
      {"....... ....... ..C.... ..C.... ..C.... ..C....", false, true},
      {"....... ....... ...U... ..UC... .UCC... UCCC...", true, false},  // up and to the right
      {"....... ....... C...... UC..... UUC.... UUUC...", false, true},  // up and to the left
      {"...UUUU ....... ....... ....... ....... .......", true, false},  // the top row's right end
  };
  for (const auto& c : cases) {
    const SoloC4Board board = c4Board(c.rows);
    EXPECT_EQ(soloC4Wins(board, kSoloC4User), c.user) << c.rows;
    EXPECT_EQ(soloC4Wins(board, kSoloC4Computer), c.computer) << c.rows;
  }
}

TEST(SoloConnect4, LineMadeWithTheLastCellIsAWin) {
  SoloC4Board board = c4Board("UUUCUUU CCCUCCC UUUCUUU CCCUCCC UUUCUUU CCCUCCC");
  EXPECT_TRUE(soloC4Full(board));
  EXPECT_EQ(soloC4OutcomeAfter(board, kSoloC4User), SoloOutcome::Draw);
  board = c4Board("UUUUCUC CCCUCCC UUUCUUU CCCUCCC UUUCUUU CCCUCCC");
  EXPECT_EQ(soloC4OutcomeAfter(board, kSoloC4User), SoloOutcome::UserWon);
  board[5 * kSoloC4Columns + 0] = 0;
  EXPECT_EQ(soloC4OutcomeAfter(board, kSoloC4Computer), SoloOutcome::Running);
}

TEST(SoloConnect4, HeuristicCountsTheCentreAndEachLineOnce) {
  const struct {
    const char* rows;
    int forUser;
  } cases[] = {
      {"....... ....... ....... ....... ....... .......", 0},
      {"....... ....... ....... ....... ....... ...U...", 3},
      // Two side by side: three horizontal windows hold both (+10 each).
      {"....... ....... ....... ....... ....... ..UU...", 33},
      // Three in a row: one window holds all three (+50), the next two of them (+10).
      {"....... ....... ....... ....... ....... UUU....", 50 + 10},
  };
  for (const auto& c : cases) {
    const SoloC4Board board = c4Board(c.rows);
    EXPECT_EQ(soloC4Heuristic(board, kSoloC4User), c.forUser) << c.rows;
  }
  // The other side's threes weigh more than one's own.
  const SoloC4Board three = c4Board("....... ....... ....... ....... ....... UUU....");
  EXPECT_EQ(soloC4Heuristic(three, kSoloC4Computer), -60 - 10);
}

TEST(SoloConnect4, ComputerChoicesAtEachLevel) {
  const struct {
    const char* name;
    const char* rows;
    int column;
    int fromLevel;
  } cases[] = {
      {"completes its three", "....... ....... ....... ....... ....UU. UU..CCC", 3, 0},
      {"blocks the user's three", "....... ....... ....... ....... CC..... UUU....", 3, 0},
      {"winning beats blocking", "....... ....... ....... ......C ......C UUU..UC", 6, 0},
      {"no drop under the user's winning cell", "....... ....... ....... ....... UUU.... CUC...C", -3, 1},
      {"answers the centre with the centre", "....... ....... ....... ....... ....... ...U...", 3, 2},
  };
  for (const auto& c : cases) {
    for (int level = c.fromLevel; level <= 2; ++level) {
      const int chosen = soloC4BestColumn(c4Board(c.rows), level, kC4NeverRandom);
      if (c.column >= 0) EXPECT_EQ(chosen, c.column) << c.name << " at level " << level;
      else EXPECT_NE(chosen, -c.column) << c.name << " at level " << level;
    }
  }
}

TEST(SoloConnect4, EasyMovesAtRandomUnderItsShare) {
  const SoloC4Board board = c4Board("....... ....... ....... ....... ....... ...U...");
  EXPECT_EQ(soloC4BestColumn(board, 0, fixedSoloRandom({0.39, 0.0})), 0);
  EXPECT_EQ(soloC4BestColumn(board, 0, fixedSoloRandom({0.39, 0.99})), 6);
  // Medium and hard draw nothing: a low draw still searches.
  EXPECT_EQ(soloC4BestColumn(board, 2, fixedSoloRandom({0.0, 0.0})), 3);
  const SoloC4Board onlyOne = c4Board("UCUCUC. CUCUCU. UCUCUC. CUCUCU. UCUCUC. CUCUCU.");
  EXPECT_EQ(soloC4BestColumn(onlyOne, 0, fixedSoloRandom({0.0, 0.99})), 6);
  EXPECT_EQ(soloC4BestColumn(c4Board("UCUCUCU CUCUCUC UCUCUCU CUCUCUC UCUCUCU CUCUCUC"), 1, kC4NeverRandom), -1);
}

TEST(SoloConnect4, GameRefusesTapsOffTurnFullOrOver) {
  SoloC4Game game;
  EXPECT_TRUE(game.tapColumn(3));
  EXPECT_FALSE(game.tapColumn(3));  // the computer's move is pending
  ASSERT_TRUE(game.computerMove(2, kC4NeverRandom));
  EXPECT_EQ(soloC4At(game.board(), 1, 3), kSoloC4Computer);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(game.tapColumn(3));
    ASSERT_TRUE(game.computerMove(2, kC4NeverRandom));
  }
  if (!soloC4ColumnOpen(game.board(), 3)) {
    const SoloC4Board before = game.board();
    EXPECT_FALSE(game.tapColumn(3));
    EXPECT_EQ(game.board(), before);
  }
  // Play the leftmost open column until the end; then nothing is taken.
  while (game.outcome() == SoloOutcome::Running) {
    int column = 0;
    while (!soloC4ColumnOpen(game.board(), column)) ++column;
    ASSERT_TRUE(game.tapColumn(column));
    game.computerMove(1, kC4NeverRandom);
  }
  const SoloC4Board finished = game.board();
  for (int column = 0; column < kSoloC4Columns; ++column) EXPECT_FALSE(game.tapColumn(column));
  EXPECT_EQ(game.board(), finished);
  game.reset();
  EXPECT_TRUE(game.userTurn());
  EXPECT_EQ(game.board(), SoloC4Board{});
}

// The search as plainly as it can be written: every position on its own
// board, the columns left to right, every root column with the full window.
// The client's search orders and narrows its windows; its scores inside a
// window and its choices must be this one's.
int plainNegamax(const SoloC4Board& board, int depth, int alpha, int beta, int lastPlayer) {
  if (soloC4Wins(board, lastPlayer)) return -(100000 + depth);
  const int toMove = lastPlayer == kSoloC4User ? kSoloC4Computer : kSoloC4User;
  if (depth == 0 || soloC4Full(board)) return soloC4Heuristic(board, toMove);
  int best = -(1 << 30);
  for (int column = 0; column < kSoloC4Columns; ++column) {
    SoloC4Board next = board;
    if (!soloC4Drop(next, column, toMove)) continue;
    best = std::max(best, -plainNegamax(next, depth - 1, -beta, -alpha, toMove));
    alpha = std::max(alpha, best);
    if (alpha >= beta) break;
  }
  return best;
}

int plainBestColumn(const SoloC4Board& board, int depth) {
  int best = -(1 << 30);
  int choice = -1;
  for (int column = 0; column < kSoloC4Columns; ++column) {
    SoloC4Board next = board;
    if (!soloC4Drop(next, column, kSoloC4Computer)) continue;
    if (choice < 0) choice = column;
    const int score = -plainNegamax(next, depth - 1, -(1 << 30), 1 << 30, kSoloC4Computer);
    if (score > best) {
      best = score;
      choice = column;
    }
  }
  return choice;
}

// Positions reached by random drops, the user first; none is over.
std::vector<SoloC4Board> randomPositions(unsigned seed, int count, int maxDrops) {
  std::mt19937 dice(seed);
  std::vector<SoloC4Board> positions;
  while (int(positions.size()) < count) {
    SoloC4Board board{};
    const int drops = int(dice() % unsigned(maxDrops + 1));
    int player = kSoloC4User;
    bool over = false;
    for (int i = 0; i < drops && !over; ++i) {
      int column = int(dice() % kSoloC4Columns);
      while (!soloC4Drop(board, column, player)) column = (column + 1) % kSoloC4Columns;
      over = soloC4OutcomeAfter(board, player) != SoloOutcome::Running;
      player = player == kSoloC4User ? kSoloC4Computer : kSoloC4User;
    }
    // The computer answers: the user made the last drop.
    if (!over && player == kSoloC4Computer) positions.push_back(board);
  }
  return positions;
}

TEST(SoloConnect4, SearchScoresAndChoicesMatchThePlainSearch) {
  for (const SoloC4Board& board : randomPositions(7, 60, 30)) {
    for (int depth : {1, 2, 4, 5}) {
      EXPECT_EQ(soloC4Negamax(board, depth, -(1 << 30), 1 << 30, kSoloC4User),
                plainNegamax(board, depth, -(1 << 30), 1 << 30, kSoloC4User))
          << "depth " << depth;
    }
    EXPECT_EQ(soloC4BestColumn(board, 1, kC4NeverRandom), plainBestColumn(board, soloC4Depth(1)));
  }
  // The hard level on fewer positions: the plain search is slow there.
  for (const SoloC4Board& board : randomPositions(11, 12, 20)) {
    EXPECT_EQ(soloC4BestColumn(board, 2, kC4NeverRandom), plainBestColumn(board, soloC4Depth(2)));
  }
}

TEST(SoloConnect4, HardNeverLosesToARandomPlayer) {
  int lost = 0;
  for (unsigned seed = 1; seed <= 200; ++seed) {
    std::mt19937 dice(seed);
    SoloC4Game game;
    while (game.outcome() == SoloOutcome::Running) {
      int column = int(dice() % kSoloC4Columns);
      while (!game.tapColumn(column)) column = (column + 1) % kSoloC4Columns;
      game.computerMove(2, kC4NeverRandom);
    }
    if (game.outcome() == SoloOutcome::UserWon) ++lost;
  }
  EXPECT_EQ(lost, 0);
}

}  // namespace
