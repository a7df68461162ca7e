#pragma once

#include "features/games/chesspuzzle/domain/daily_puzzle.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;
class QStackedLayout;

namespace tavrune {

class PuzzleBoardView;

// "/puzzle": the day's position; a tap on a from-square and one on a
// to-square sends the move, and the service answers whether it solves the
// puzzle (with the coins and the streak it counts). A failed load leaves the
// empty board, which still sends the moves tapped on it.
class DailyPuzzlePage : public QWidget {
  Q_OBJECT
 public:
  explicit DailyPuzzlePage(std::function<void()> back, QWidget* parent = nullptr);

  const DailyPuzzle& puzzle() const { return puzzle_; }
  PuzzleBoardView* boardView() const { return board_; }
  bool loading() const { return loading_; }

 private:
  QCoro::Task<> load();
  QCoro::Task<> tap(int cell);
  void showPuzzle();

  DailyPuzzle puzzle_;
  bool loading_ = true;
  QStackedLayout* stack_ = nullptr;
  QLabel* caption_ = nullptr;
  PuzzleBoardView* board_ = nullptr;
  QLabel* message_ = nullptr;
};

}  // namespace tavrune
