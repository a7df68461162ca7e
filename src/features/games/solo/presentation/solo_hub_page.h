#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

namespace tavrune {

// The offline games against the computer: tic-tac-toe and connect four, each
// opened over the window after a difficulty is picked.
class SoloHubPage : public QWidget {
  Q_OBJECT
 public:
  enum class Game { TicTacToe, Connect4 };

  explicit SoloHubPage(std::function<void()> back, QWidget* parent = nullptr);

 private:
  QWidget* gameCard(Game game);
  QCoro::Task<> pickDifficulty(Game game);
};

}  // namespace tavrune
