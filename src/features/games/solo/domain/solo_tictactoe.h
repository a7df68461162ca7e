#pragma once

#include "features/games/solo/domain/solo_outcome.h"
#include "features/games/solo/domain/solo_random.h"

#include <array>

namespace tavrune {

// The offline tic-tac-toe board: cell row * 3 + column, 0 at the top left.
enum class TttMark : char { Free = 0, User = 'X', Computer = 'O' };
using SoloTttBoard = std::array<TttMark, 9>;

// The mark of the first full line (rows, columns, then the diagonals);
// otherwise running while a cell is free, else a draw. A line made with the
// last free cell is a win.
SoloOutcome soloTttOutcome(const SoloTttBoard& board);

// The full-depth score of `board` for the computer: 10 - depth for its win,
// depth - 10 for the user's, 0 for a draw.
int soloTttMinimax(SoloTttBoard& board, bool computerToMove, int depth = 0);

// The chance the computer moves at random: 0.6 easy, 0.25 medium, none above.
double soloTttRandomChance(int difficulty);

// The computer's cell, or -1 with none free. Equal scores go to the lowest
// cell; `random` is drawn once for the level's chance (when it has one) and
// once more for a random cell.
int soloTttPickMove(const SoloTttBoard& board, int difficulty, const SoloRandom& random);

// One offline game: the user ("X") always moves first.
class SoloTttGame {
 public:
  const SoloTttBoard& board() const { return board_; }
  bool userTurn() const { return userTurn_; }
  SoloOutcome outcome() const { return outcome_; }
  // While the game runs and it is not the user's turn, the computer's move is due.
  bool computerDue() const { return outcome_ == SoloOutcome::Running && !userTurn_; }

  // The user's mark on `cell`; false (and nothing changes) unless it is the
  // user's turn, the game runs and the cell is free.
  bool tap(int cell);
  // The computer's move when it is due; false when nothing was played.
  bool computerMove(int difficulty, const SoloRandom& random);
  void reset();

 private:
  SoloTttBoard board_{};
  bool userTurn_ = true;
  SoloOutcome outcome_ = SoloOutcome::Running;
};

}  // namespace tavrune
