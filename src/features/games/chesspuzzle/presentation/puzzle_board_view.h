#pragma once

#include "shared/game_ui/board_cells.h"

#include <QString>
#include <QWidget>

namespace tavrune {

// The daily puzzle's own board: 64 cells from a8 at the top left, slate blue
// and grey-blue with the from-square in the accent colour, the pieces drawn
// at 0.7 of a cell. Its side is the width it is given, at most 460, less 16.
// A press and release on one cell is a tap, and so is a reader's press or
// Enter on the keyboard's cell; a reader hears each cell as "e4, white pawn".
class PuzzleBoardView : public QWidget, public BoardCells {
  Q_OBJECT
 public:
  static constexpr int kMostWidth = 460;
  static constexpr int kInset = 16;
  static constexpr QRgb kDarkCell = 0xFF41597A;
  static constexpr QRgb kLightCell = 0xFFC5D2E0;

  static int sideFor(int width);

  explicit PuzzleBoardView(QWidget* parent = nullptr);

  // `board`: 64 characters, "." or any other non-piece an empty cell.
  void setPosition(const QString& board, int chosen);
  const QString& board() const { return board_; }
  int chosen() const { return chosen_; }
  QRect cellRect(int cell) const;
  int cellAt(QPoint point) const;

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return sideFor(width); }

 Q_SIGNALS:
  void cellTapped(int cell);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

  QRect cellBox(int cell) const override { return cellRect(cell); }
  QString cellName(int cell) const override;
  bool cellTappable(int) const override { return true; }
  void tapCell(int cell) override { Q_EMIT cellTapped(cell); }
  void describeCell(int cell, PaintedNode& node) const override;

 private:
  QRect boardRect() const;

  QString board_ = QString(64, QLatin1Char('.'));
  int chosen_ = -1;
  int pressed_ = -1;
};

}  // namespace tavrune
