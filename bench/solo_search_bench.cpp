#include "features/games/solo/domain/solo_connect4.h"
#include "features/games/solo/domain/solo_tictactoe.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using tavrune::SoloC4Board;

const tavrune::SoloRandom kNoRandom = [] { return 0.99; };

// Positions the hard level answers from, as sequences of drops (user first).
const std::vector<std::vector<int>> kC4Openings = {
    {3},                      // the opening drop: the widest tree
    {0},                      // an edge opening
    {3, 3, 2},                // the centre contested
    {3, 2, 4, 4, 2, 3, 5},    // a middle game with threats both ways
    {0, 6, 1, 5, 2, 4, 6},    // discs spread along the bottom row
};

SoloC4Board boardAfter(const std::vector<int>& drops) {
  SoloC4Board board{};
  int player = tavrune::kSoloC4User;
  for (int column : drops) {
    tavrune::soloC4Drop(board, column, player);
    player = player == tavrune::kSoloC4User ? tavrune::kSoloC4Computer : tavrune::kSoloC4User;
  }
  return board;
}

// The hard level's answer at each position of the table (goal: under 150 ms each).
void BM_SoloConnect4HardAnswer(benchmark::State& state) {
  const SoloC4Board board = boardAfter(kC4Openings[size_t(state.range(0))]);
  for (auto _ : state) benchmark::DoNotOptimize(tavrune::soloC4BestColumn(board, 2, kNoRandom));
}
BENCHMARK(BM_SoloConnect4HardAnswer)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// Tic-tac-toe's full search after the user's first mark (goal: under 20 ms).
void BM_SoloTicTacToeFirstAnswer(benchmark::State& state) {
  tavrune::SoloTttBoard board{};
  board[0] = tavrune::TttMark::User;
  for (auto _ : state) benchmark::DoNotOptimize(tavrune::soloTttPickMove(board, 2, kNoRandom));
}
BENCHMARK(BM_SoloTicTacToeFirstAnswer)->Unit(benchmark::kMillisecond);

}  // namespace
