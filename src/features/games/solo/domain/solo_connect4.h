#pragma once

#include "features/games/solo/domain/solo_random.h"
#include "features/games/solo/domain/solo_outcome.h"

#include <array>
#include <cstdint>

namespace tavrune {

// The offline connect-four board: cell row * 7 + column, row 0 at the bottom.
// A cell holds 0 (free), 1 (the user's disc) or 2 (the computer's).
inline constexpr int kSoloC4Rows = 6;
inline constexpr int kSoloC4Columns = 7;
using SoloC4Board = std::array<std::int8_t, kSoloC4Rows * kSoloC4Columns>;
inline constexpr int kSoloC4User = 1;
inline constexpr int kSoloC4Computer = 2;

inline int soloC4At(const SoloC4Board& board, int row, int column) { return board[row * kSoloC4Columns + column]; }

// Drops `player`'s disc into the lowest free row of `column`; false (board
// unchanged) when the column is full or off the board.
bool soloC4Drop(SoloC4Board& board, int column, int player);
bool soloC4ColumnOpen(const SoloC4Board& board, int column);
bool soloC4Wins(const SoloC4Board& board, int player);
bool soloC4Full(const SoloC4Board& board);
// Where the game stands after `player` dropped: that player's line of four
// beats a board filled by the same drop.
SoloOutcome soloC4OutcomeAfter(const SoloC4Board& board, int player);

// The positional score of `board` for `player`: the centre column, then every
// line of four holding one side's discs only.
int soloC4Heuristic(const SoloC4Board& board, int player);

// The score for the player to move after `lastPlayer` dropped, searched
// `depth` drops deep with alpha-beta cut-offs.
int soloC4Negamax(const SoloC4Board& board, int depth, int alpha, int beta, int lastPlayer);

// How deep the computer looks: 2 easy, 5 medium, 7 hard.
int soloC4Depth(int difficulty);

// The computer's column, or -1 when every column is full. Equal scores go to
// the leftmost column; the easy level draws `random` once for its 0.4 chance
// of a random column and once more for the column.
int soloC4BestColumn(const SoloC4Board& board, int difficulty, const SoloRandom& random);

// One offline game: the user always drops first.
class SoloC4Game {
 public:
  const SoloC4Board& board() const { return board_; }
  bool userTurn() const { return userTurn_; }
  SoloOutcome outcome() const { return outcome_; }
  bool computerDue() const { return outcome_ == SoloOutcome::Running && !userTurn_; }

  // The user's drop; false (nothing changes) off turn, after the end or into
  // a full column.
  bool tapColumn(int column);
  bool computerMove(int difficulty, const SoloRandom& random);
  void reset();

 private:
  SoloC4Board board_{};
  bool userTurn_ = true;
  SoloOutcome outcome_ = SoloOutcome::Running;
};

}  // namespace tavrune
