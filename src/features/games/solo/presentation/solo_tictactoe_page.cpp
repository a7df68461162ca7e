#include "features/games/solo/presentation/solo_tictactoe_page.h"

#include "core/time/clock.h"
#include "features/games/solo/domain/solo_status.h"
#include "features/games/solo/presentation/solo_ttt_board_view.h"

namespace tavrune {

SoloTicTacToePage::SoloTicTacToePage(int difficulty, SoloRandom random, QWidget* parent)
    : SoloGameFrame(QStringLiteral("game_tictactoe"), parent), difficulty_(difficulty), random_(std::move(random)) {
  setObjectName(QStringLiteral("solo_tictactoe_page"));
  board_ = new SoloTttBoardView(boardArea());
  setBoard(board_);
  connect(board_, &SoloTttBoardView::cellTapped, this, &SoloTicTacToePage::tap);
  connect(this, &SoloGameFrame::againRequested, this, &SoloTicTacToePage::reset);
  redraw();
}

void SoloTicTacToePage::tap(int cell) {
  if (!game_.tap(cell)) return;
  redraw();
  // The page going away drops the pending answer.
  if (game_.computerDue()) Clock::instance().singleShot(kAnswerDelayMs, this, [this] { computerMove(); });
}

void SoloTicTacToePage::computerMove() {
  if (game_.computerMove(difficulty_, random_)) redraw();
}

void SoloTicTacToePage::reset() {
  game_.reset();
  redraw();
}

void SoloTicTacToePage::redraw() {
  board_->setBoard(game_.board());
  showStatus(soloStatusKey(game_.outcome(), game_.userTurn()), game_.outcome() != SoloOutcome::Running);
}

}  // namespace tavrune
