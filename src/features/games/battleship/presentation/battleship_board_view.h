#pragma once

#include "features/games/battleship/presentation/battleship_board_painter.h"
#include "shared/game_ui/board_cells.h"

#include <QWidget>

namespace tavrune {

// One drawn battleship board: a square of the width it is given, within
// 220..max(cap, 220), centred, painted by BattleshipBoardPainter at the
// process clock's time. A tappable board marks the hovered cell and reports
// taps; any other ignores the pointer. The page repaints it every frame.
// Boards read left to right in every language (the letters A to J). A reader
// meets its hundred cells by letter and number and what lies there; pressing
// one is the tap.
class BattleshipBoardView : public QWidget, public BoardCells {
  Q_OBJECT
 public:
  BattleshipBoardView(BsBoardPicture picture, int cap, bool tappable, QWidget* parent = nullptr);

  const BsBoardPicture& picture() const { return picture_; }
  // Keeps the hover: the pointer has not moved.
  void setPicture(BsBoardPicture picture);
  bool tappable() const { return tappable_; }
  void setTappable(bool tappable);
  // The board's square inside the view.
  QRectF square() const;
  QPoint cellCentre(int x, int y) const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 Q_SIGNALS:
  void cellTapped(int x, int y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

  QRect cellBox(int cell) const override;
  QString cellName(int cell) const override;
  bool cellTappable(int cell) const override;
  void tapCell(int cell) override { Q_EMIT cellTapped(cell % kBsGrid, cell / kBsGrid); }
  void describeCell(int cell, PaintedNode& node) const override;

 private:
  BsBoardPicture picture_;
  int cap_;
  bool tappable_;
};

}  // namespace tavrune
