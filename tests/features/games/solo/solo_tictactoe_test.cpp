#include "features/games/solo/domain/solo_tictactoe.h"
#include "solo_test_random.h"

#include <gtest/gtest.h>

#include <string>

using namespace tavrune;

namespace {

// Nine characters, the top row first: 'X' the user, 'O' the computer, '.' free.
SoloTttBoard tttBoard(const char* cells) {
  SoloTttBoard board{};
  for (int i = 0; i < 9; ++i)
    board[i] = cells[i] == 'X' ? TttMark::User : cells[i] == 'O' ? TttMark::Computer : TttMark::Free;
  return board;
}

const SoloRandom kTttNeverRandom = fixedSoloRandom({}, 0.99);

TEST(SoloTicTacToe, OutcomeOfBoards) {
  const struct {
    const char* board;
    SoloOutcome outcome;
  } cases[] = {
      {".........", SoloOutcome::Running},    {"XXX......", SoloOutcome::UserWon},
      {"...OOO...", SoloOutcome::ComputerWon}, {"X..X..X..", SoloOutcome::UserWon},
      {"..O.O.O..", SoloOutcome::ComputerWon}, {"X...X...X", SoloOutcome::UserWon},
      {"XOXXOOOXX", SoloOutcome::Draw},
      // The ninth mark completes a line: a win, not a draw.
      {"XOXOXOOXX", SoloOutcome::UserWon},
      {"XO.OX....", SoloOutcome::Running},
  };
  for (const auto& c : cases) EXPECT_EQ(soloTttOutcome(tttBoard(c.board)), c.outcome) << c.board;
}

TEST(SoloTicTacToe, HardAnswersOpeningsAndLines) {
  const struct {
    const char* board;
    int cell;
  } cases[] = {
      {"X........", 4}, {"..X......", 4}, {"......X..", 4}, {"........X", 4},
      {"....X....", 0},                               // equal corners: the lowest
      {"OO.XX...X", 2},                               // its own line beats the block
      {"XX..O....", 2},                               // blocks the user's line
      {"X...O...X", 1},                               // an edge against the two corners
  };
  for (const auto& c : cases)
    EXPECT_EQ(soloTttPickMove(tttBoard(c.board), 2, fixedSoloRandom({}, 0.0)), c.cell) << c.board;
}

TEST(SoloTicTacToe, RandomShareByLevel) {
  const SoloTttBoard board = tttBoard("X........");
  const struct {
    int difficulty;
    QList<double> draws;
    int cell;
  } cases[] = {
      {0, {0.59, 0.99}, 8},  // under 0.6: a random free cell (the last of eight)
      {0, {0.59, 0.0}, 1},
      {0, {0.6}, 4},         // at 0.6: the search
      {1, {0.24, 0.0}, 1},
      {1, {0.25}, 4},
      {2, {0.0, 0.0}, 4},    // hard never moves at random
  };
  for (const auto& c : cases)
    EXPECT_EQ(soloTttPickMove(board, c.difficulty, fixedSoloRandom(c.draws)), c.cell) << c.difficulty;
  EXPECT_EQ(soloTttPickMove(tttBoard("XOXXOOOXX"), 0, kTttNeverRandom), -1);
}

struct TttTally {
  int computer = 0;
  int draws = 0;
  int user = 0;
  int missedWins = 0;
};

bool tttComputerCanWinAt(SoloTttBoard board, int cell) {
  board[cell] = TttMark::Computer;
  return soloTttOutcome(board) == SoloOutcome::ComputerWon;
}

void walkTtt(const SoloTttGame& game, TttTally& tally) {
  for (int cell = 0; cell < 9; ++cell) {
    SoloTttGame next = game;
    if (!next.tap(cell)) continue;
    if (next.computerDue()) {
      bool offered = false;
      for (int c = 0; c < 9; ++c)
        if (next.board()[c] == TttMark::Free && tttComputerCanWinAt(next.board(), c)) offered = true;
      ASSERT_TRUE(next.computerMove(2, kTttNeverRandom));
      if (offered && next.outcome() != SoloOutcome::ComputerWon) ++tally.missedWins;
    }
    switch (next.outcome()) {
      case SoloOutcome::Running: walkTtt(next, tally); break;
      case SoloOutcome::ComputerWon: ++tally.computer; break;
      case SoloOutcome::Draw: ++tally.draws; break;
      case SoloOutcome::UserWon: ++tally.user; break;
    }
  }
}

TEST(SoloTicTacToe, HardNeverLosesOverEveryLineOfPlay) {
  TttTally tally;
  walkTtt(SoloTttGame(), tally);
  EXPECT_EQ(tally.user, 0);
  EXPECT_EQ(tally.missedWins, 0);
  EXPECT_EQ(tally.computer, 386);
  EXPECT_EQ(tally.draws, 183);
}

TEST(SoloTicTacToe, GameTakesOnlyTheUsersTurnOnAFreeCell) {
  SoloTttGame game;
  EXPECT_TRUE(game.userTurn());
  EXPECT_TRUE(game.tap(0));
  EXPECT_TRUE(game.computerDue());
  EXPECT_FALSE(game.tap(1));  // while the computer's move is pending
  ASSERT_TRUE(game.computerMove(2, kTttNeverRandom));
  EXPECT_EQ(game.board()[4], TttMark::Computer);
  EXPECT_FALSE(game.tap(4));  // taken
  EXPECT_FALSE(game.tap(9));
  EXPECT_FALSE(game.computerMove(2, kTttNeverRandom));  // not its turn
  // 0 1 then the computer must block 2; play on until the end.
  while (game.outcome() == SoloOutcome::Running) {
    int cell = 0;
    while (game.board()[cell] != TttMark::Free) ++cell;
    ASSERT_TRUE(game.tap(cell));
    game.computerMove(2, kTttNeverRandom);
  }
  const SoloTttBoard finished = game.board();
  for (int cell = 0; cell < 9; ++cell) EXPECT_FALSE(game.tap(cell));
  EXPECT_EQ(game.board(), finished);
  game.reset();
  EXPECT_TRUE(game.userTurn());
  EXPECT_EQ(game.outcome(), SoloOutcome::Running);
  EXPECT_EQ(game.board(), SoloTttBoard{});
}

}  // namespace
