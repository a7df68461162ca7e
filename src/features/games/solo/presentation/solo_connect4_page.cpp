#include "features/games/solo/presentation/solo_connect4_page.h"

#include "core/time/clock.h"
#include "features/games/connect4/presentation/connect4_board_view.h"
#include "features/games/solo/domain/solo_status.h"

namespace tavrune {

namespace {

// The board as the shared connect-four view draws it: the top row first, the
// user's discs gold ("Y") and the computer's red ("R").
Connect4BoardPicture pictureOf(const SoloC4Game& game) {
  Connect4BoardPicture picture;
  picture.board.reserve(kSoloC4Rows * kSoloC4Columns);
  for (int row = kSoloC4Rows - 1; row >= 0; --row) {
    for (int column = 0; column < kSoloC4Columns; ++column) {
      const int cell = soloC4At(game.board(), row, column);
      picture.board << (cell == kSoloC4User ? QStringLiteral("Y") : cell == kSoloC4Computer ? QStringLiteral("R") : QString());
    }
  }
  if (game.userTurn() && game.outcome() == SoloOutcome::Running) {
    for (int column = 0; column < kSoloC4Columns; ++column)
      if (soloC4ColumnOpen(game.board(), column)) picture.playable.insert(column);
  }
  return picture;
}

}  // namespace

SoloConnect4Page::SoloConnect4Page(int difficulty, SoloRandom random, QWidget* parent)
    : SoloGameFrame(QStringLiteral("game_connect4"), parent), difficulty_(difficulty), random_(std::move(random)) {
  setObjectName(QStringLiteral("solo_connect4_page"));
  connect(this, &SoloGameFrame::againRequested, this, &SoloConnect4Page::reset);
  redraw();
}

void SoloConnect4Page::tapColumn(int column) {
  if (!game_.tapColumn(column)) return;
  redraw();
  // The page going away drops the pending answer.
  if (game_.computerDue()) Clock::instance().singleShot(kAnswerDelayMs, this, [this] { computerMove(); });
}

void SoloConnect4Page::computerMove() {
  if (game_.computerMove(difficulty_, random_)) redraw();
}

void SoloConnect4Page::reset() {
  game_.reset();
  redraw();
}

void SoloConnect4Page::redraw() {
  // The shared view holds one picture: a new board replaces it whole.
  board_ = new Connect4BoardView(pictureOf(game_), boardArea());
  connect(board_, &Connect4BoardView::columnTapped, this, &SoloConnect4Page::tapColumn);
  setBoard(board_);
  showStatus(soloStatusKey(game_.outcome(), game_.userTurn()), game_.outcome() != SoloOutcome::Running);
}

}  // namespace tavrune
