#pragma once

#include "features/games/solo/domain/solo_connect4.h"
#include "features/games/solo/domain/solo_random.h"
#include "features/games/solo/presentation/solo_game_frame.h"

namespace tavrune {

class Connect4BoardView;

// Connect four against the computer at one difficulty, played on this
// machine only. The computer answers 300 ms after the user's drop.
class SoloConnect4Page : public SoloGameFrame {
  Q_OBJECT
 public:
  static constexpr int kAnswerDelayMs = 300;

  SoloConnect4Page(int difficulty, SoloRandom random, QWidget* parent = nullptr);

  Connect4BoardView* boardView() const { return board_; }

 private:
  void tapColumn(int column);
  void computerMove();
  void reset();
  void redraw();

  int difficulty_;
  SoloRandom random_;
  SoloC4Game game_;
  Connect4BoardView* board_ = nullptr;
};

}  // namespace tavrune
