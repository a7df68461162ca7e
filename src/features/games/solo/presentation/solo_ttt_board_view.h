#pragma once

#include "features/games/solo/domain/solo_tictactoe.h"
#include "shared/game_ui/board_cells.h"

#include <QWidget>

namespace tavrune {

// The offline 3 by 3 board: a square of the offered width held to 360, less
// 24, in rounded tiles 6 apart. A press and release on one tile is a tap, and
// so is Enter on the keyboard's cell or a reader's press of a free one.
class SoloTttBoardView : public QWidget, public BoardCells {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 360;
  static constexpr int kInset = 24;
  static constexpr int kGap = 6;

  explicit SoloTttBoardView(QWidget* parent = nullptr);

  void setBoard(const SoloTttBoard& board);
  const SoloTttBoard& board() const { return board_; }
  int side() const;
  QRect cellRect(int cell) const;
  int cellAt(QPoint point) const;

  QSize sizeHint() const override { return QSize(side(), side()); }
  QSize minimumSizeHint() const override { return sizeHint(); }

 Q_SIGNALS:
  void cellTapped(int cell);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

  QRect cellBox(int cell) const override { return cellRect(cell); }
  QString cellName(int cell) const override;
  bool cellTappable(int cell) const override { return board_[cell] == TttMark::Free; }
  void tapCell(int cell) override { Q_EMIT cellTapped(cell); }

 private:
  SoloTttBoard board_{};
  int pressed_ = -1;
};

}  // namespace tavrune
