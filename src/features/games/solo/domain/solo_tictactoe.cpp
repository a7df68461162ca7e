#include "features/games/solo/domain/solo_tictactoe.h"

#include <algorithm>
#include <vector>

namespace tavrune {

namespace {

constexpr int kLines[8][3] = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {0, 3, 6}, {1, 4, 7}, {2, 5, 8}, {0, 4, 8}, {2, 4, 6}};

}  // namespace

SoloOutcome soloTttOutcome(const SoloTttBoard& board) {
  for (const auto& line : kLines) {
    const TttMark mark = board[line[0]];
    if (mark != TttMark::Free && board[line[1]] == mark && board[line[2]] == mark)
      return mark == TttMark::User ? SoloOutcome::UserWon : SoloOutcome::ComputerWon;
  }
  const bool anyFree = std::find(board.begin(), board.end(), TttMark::Free) != board.end();
  return anyFree ? SoloOutcome::Running : SoloOutcome::Draw;
}

int soloTttMinimax(SoloTttBoard& board, bool computerToMove, int depth) {
  switch (soloTttOutcome(board)) {
    case SoloOutcome::ComputerWon: return 10 - depth;
    case SoloOutcome::UserWon: return depth - 10;
    case SoloOutcome::Draw: return 0;
    case SoloOutcome::Running: break;
  }
  int kept = computerToMove ? -1000 : 1000;
  for (int cell = 0; cell < 9; ++cell) {
    if (board[cell] != TttMark::Free) continue;
    board[cell] = computerToMove ? TttMark::Computer : TttMark::User;
    const int score = soloTttMinimax(board, !computerToMove, depth + 1);
    board[cell] = TttMark::Free;
    kept = computerToMove ? std::max(kept, score) : std::min(kept, score);
  }
  return kept;
}

double soloTttRandomChance(int difficulty) {
  if (difficulty == 0) return 0.6;
  if (difficulty == 1) return 0.25;
  return 0.0;
}

int soloTttPickMove(const SoloTttBoard& board, int difficulty, const SoloRandom& random) {
  std::vector<int> free;
  for (int cell = 0; cell < 9; ++cell)
    if (board[cell] == TttMark::Free) free.push_back(cell);
  if (free.empty()) return -1;
  const double chance = soloTttRandomChance(difficulty);
  if (chance > 0 && random() < chance) return free[soloRandomIndex(random, int(free.size()))];
  SoloTttBoard scratch = board;
  int best = -1000;
  int choice = -1;
  for (int cell : free) {
    scratch[cell] = TttMark::Computer;
    const int score = soloTttMinimax(scratch, false, 0);
    scratch[cell] = TttMark::Free;
    if (score > best) {
      best = score;
      choice = cell;
    }
  }
  return choice;
}

bool SoloTttGame::tap(int cell) {
  if (!userTurn_ || outcome_ != SoloOutcome::Running || cell < 0 || cell >= 9 || board_[cell] != TttMark::Free)
    return false;
  board_[cell] = TttMark::User;
  userTurn_ = false;
  outcome_ = soloTttOutcome(board_);
  return true;
}

bool SoloTttGame::computerMove(int difficulty, const SoloRandom& random) {
  if (!computerDue()) return false;
  const int cell = soloTttPickMove(board_, difficulty, random);
  if (cell < 0) return false;
  board_[cell] = TttMark::Computer;
  userTurn_ = true;
  outcome_ = soloTttOutcome(board_);
  return true;
}

void SoloTttGame::reset() {
  board_.fill(TttMark::Free);
  userTurn_ = true;
  outcome_ = SoloOutcome::Running;
}

}  // namespace tavrune
