#pragma once

#include "features/games/solo/domain/solo_random.h"
#include "features/games/solo/domain/solo_tictactoe.h"
#include "features/games/solo/presentation/solo_game_frame.h"

namespace tavrune {

class SoloTttBoardView;

// Tic-tac-toe against the computer at one difficulty, played on this machine
// only. The computer answers 350 ms after the user's mark.
class SoloTicTacToePage : public SoloGameFrame {
  Q_OBJECT
 public:
  static constexpr int kAnswerDelayMs = 350;

  SoloTicTacToePage(int difficulty, SoloRandom random, QWidget* parent = nullptr);

  SoloTttBoardView* boardView() const { return board_; }

 private:
  void tap(int cell);
  void computerMove();
  void reset();
  void redraw();

  int difficulty_;
  SoloRandom random_;
  SoloTttGame game_;
  SoloTttBoardView* board_;
};

}  // namespace tavrune
