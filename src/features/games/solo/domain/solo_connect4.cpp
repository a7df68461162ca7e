#include "features/games/solo/domain/solo_connect4.h"

#include <algorithm>

namespace tavrune {

namespace {

constexpr int kWindow = 1 << 30;
constexpr int kDirections[4][2] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}};

bool onBoard(int row, int column) {
  return row >= 0 && row < kSoloC4Rows && column >= 0 && column < kSoloC4Columns;
}

// The row a drop into the open `column` lands on.
int landingRow(const SoloC4Board& board, int column) {
  int row = 0;
  while (soloC4At(board, row, column) != 0) ++row;
  return row;
}

// Whether the disc at (row, column) is part of a line of four: a position
// without one before that drop has a line only through it.
bool linesThrough(const SoloC4Board& board, int row, int column) {
  const int player = soloC4At(board, row, column);
  for (const auto& d : kDirections) {
    int run = 1;
    for (int sign : {1, -1}) {
      for (int step = 1; step < 4; ++step) {
        const int r = row + sign * d[0] * step;
        const int c = column + sign * d[1] * step;
        if (!onBoard(r, c) || soloC4At(board, r, c) != player) break;
        ++run;
      }
    }
    if (run >= 4) return true;
  }
  return false;
}

int search(SoloC4Board& board, int depth, int alpha, int beta, int lastPlayer, int lastRow, int lastColumn);

// Centre columns first: they hold the most lines, so their scores cut the
// other columns off soonest. The order changes which columns are looked at,
// never a score inside the window, so every choice stays the same.
constexpr int kSearchOrder[kSoloC4Columns] = {3, 2, 4, 1, 5, 0, 6};

// One level below a drop of `toMove`: the boards are one fixed array, each
// drop taken back after its score.
int searchBelow(SoloC4Board& board, int depth, int alpha, int beta, int toMove) {
  int best = -kWindow;
  for (int column : kSearchOrder) {
    if (!soloC4ColumnOpen(board, column)) continue;
    const int row = landingRow(board, column);
    std::int8_t& cell = board[row * kSoloC4Columns + column];
    cell = std::int8_t(toMove);
    const int score = -search(board, depth - 1, -beta, -alpha, toMove, row, column);
    cell = 0;
    best = std::max(best, score);
    alpha = std::max(alpha, best);
    if (alpha >= beta) break;
  }
  return best;
}

int search(SoloC4Board& board, int depth, int alpha, int beta, int lastPlayer, int lastRow, int lastColumn) {
  if (linesThrough(board, lastRow, lastColumn)) return -(100000 + depth);
  const int toMove = lastPlayer == kSoloC4User ? kSoloC4Computer : kSoloC4User;
  if (depth == 0 || soloC4Full(board)) return soloC4Heuristic(board, toMove);
  return searchBelow(board, depth, alpha, beta, toMove);
}

}  // namespace

bool soloC4ColumnOpen(const SoloC4Board& board, int column) {
  return column >= 0 && column < kSoloC4Columns && soloC4At(board, kSoloC4Rows - 1, column) == 0;
}

bool soloC4Drop(SoloC4Board& board, int column, int player) {
  if (!soloC4ColumnOpen(board, column)) return false;
  for (int row = 0; row < kSoloC4Rows; ++row) {
    std::int8_t& cell = board[row * kSoloC4Columns + column];
    if (cell == 0) {
      cell = std::int8_t(player);
      return true;
    }
  }
  return false;
}

bool soloC4Wins(const SoloC4Board& board, int player) {
  for (int row = 0; row < kSoloC4Rows; ++row) {
    for (int column = 0; column < kSoloC4Columns; ++column) {
      if (soloC4At(board, row, column) != player) continue;
      for (const auto& d : kDirections) {
        int run = 1;
        while (run < 4) {
          const int r = row + d[0] * run;
          const int c = column + d[1] * run;
          if (!onBoard(r, c) || soloC4At(board, r, c) != player) break;
          ++run;
        }
        if (run == 4) return true;
      }
    }
  }
  return false;
}

bool soloC4Full(const SoloC4Board& board) {
  return std::find(board.begin(), board.end(), std::int8_t(0)) == board.end();
}

SoloOutcome soloC4OutcomeAfter(const SoloC4Board& board, int player) {
  if (soloC4Wins(board, player)) return player == kSoloC4User ? SoloOutcome::UserWon : SoloOutcome::ComputerWon;
  return soloC4Full(board) ? SoloOutcome::Draw : SoloOutcome::Running;
}

namespace {

// Every line of four cells on the board, once each: 24 across, 21 up and
// 12 along each diagonal.
using Window = std::array<int, 4>;
const std::array<Window, 69>& windows() {
  static const std::array<Window, 69> all = [] {
    std::array<Window, 69> list{};
    int n = 0;
    for (int row = 0; row < kSoloC4Rows; ++row) {
      for (int column = 0; column < kSoloC4Columns; ++column) {
        for (const auto& d : kDirections) {
          if (!onBoard(row + d[0] * 3, column + d[1] * 3)) continue;
          for (int i = 0; i < 4; ++i) list[n][i] = (row + d[0] * i) * kSoloC4Columns + column + d[1] * i;
          ++n;
        }
      }
    }
    return list;
  }();
  return all;
}

}  // namespace

int soloC4Heuristic(const SoloC4Board& board, int player) {
  const int other = player == kSoloC4User ? kSoloC4Computer : kSoloC4User;
  int score = 0;
  for (int row = 0; row < kSoloC4Rows; ++row) {
    const int centre = soloC4At(board, row, 3);
    if (centre == player) score += 3;
    else if (centre == other) score -= 3;
  }
  for (const Window& window : windows()) {
    int mine = 0;
    int theirs = 0;
    for (int cell : window) {
      if (board[cell] == player) ++mine;
      else if (board[cell] == other) ++theirs;
    }
    if (mine > 0 && theirs > 0) continue;
    if (mine == 3) score += 50;
    else if (mine == 2) score += 10;
    if (theirs == 3) score -= 60;
    else if (theirs == 2) score -= 10;
  }
  return score;
}

int soloC4Negamax(const SoloC4Board& board, int depth, int alpha, int beta, int lastPlayer) {
  if (soloC4Wins(board, lastPlayer)) return -(100000 + depth);
  const int toMove = lastPlayer == kSoloC4User ? kSoloC4Computer : kSoloC4User;
  if (depth == 0 || soloC4Full(board)) return soloC4Heuristic(board, toMove);
  SoloC4Board scratch = board;
  return searchBelow(scratch, depth, alpha, beta, toMove);
}

int soloC4Depth(int difficulty) {
  if (difficulty == 0) return 2;
  if (difficulty == 1) return 5;
  return 7;
}

int soloC4BestColumn(const SoloC4Board& board, int difficulty, const SoloRandom& random) {
  std::array<int, kSoloC4Columns> open{};
  int count = 0;
  for (int column = 0; column < kSoloC4Columns; ++column)
    if (soloC4ColumnOpen(board, column)) open[count++] = column;
  if (count == 0) return -1;
  if (difficulty == 0 && random() < 0.4) return open[soloRandomIndex(random, count)];
  const int depth = soloC4Depth(difficulty);
  int best = -kWindow;
  int choice = open[0];
  for (int i = 0; i < count; ++i) {
    SoloC4Board next = board;
    soloC4Drop(next, open[i], kSoloC4Computer);
    // A column that cannot beat the best so far needs no exact score: the
    // search may stop once it is sure of that.
    const int score = -soloC4Negamax(next, depth - 1, -kWindow, -best, kSoloC4Computer);
    if (score > best) {
      best = score;
      choice = open[i];
    }
  }
  return choice;
}

bool SoloC4Game::tapColumn(int column) {
  if (!userTurn_ || outcome_ != SoloOutcome::Running) return false;
  if (!soloC4Drop(board_, column, kSoloC4User)) return false;
  userTurn_ = false;
  outcome_ = soloC4OutcomeAfter(board_, kSoloC4User);
  return true;
}

bool SoloC4Game::computerMove(int difficulty, const SoloRandom& random) {
  if (!computerDue()) return false;
  const int column = soloC4BestColumn(board_, difficulty, random);
  if (column < 0 || !soloC4Drop(board_, column, kSoloC4Computer)) return false;
  userTurn_ = true;
  outcome_ = soloC4OutcomeAfter(board_, kSoloC4Computer);
  return true;
}

void SoloC4Game::reset() {
  board_.fill(0);
  userTurn_ = true;
  outcome_ = SoloOutcome::Running;
}

}  // namespace tavrune
