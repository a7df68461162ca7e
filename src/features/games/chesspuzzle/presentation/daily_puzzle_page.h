#pragma once

#include "features/games/chesspuzzle/domain/daily_puzzle.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;
class QStackedLayout;

namespace tavrune {

class ChessBoardView;

// "/puzzle": the day's position; a tap on a from-square and one on a
// to-square sends the move, and the service answers whether it solves the
// puzzle (with the coins and the streak it counts). A failed load offers a
// retry and takes no moves.
class DailyPuzzlePage : public QWidget {
  Q_OBJECT
 public:
  explicit DailyPuzzlePage(std::function<void()> back, QWidget* parent = nullptr);

  const DailyPuzzle& puzzle() const { return puzzle_; }
  ChessBoardView* boardView() const { return board_; }
  bool loading() const { return loading_; }
  bool loadFailed() const { return loadFailed_; }

 private:
  QCoro::Task<> load();
  QCoro::Task<> tap(int cell);
  void showPuzzle();

  DailyPuzzle puzzle_;
  bool loading_ = true;
  bool loadFailed_ = false;
  QStackedLayout* stack_ = nullptr;
  QLabel* caption_ = nullptr;
  ChessBoardView* board_ = nullptr;
  QLabel* message_ = nullptr;
};

}  // namespace tavrune
