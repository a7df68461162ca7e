#pragma once

#include "shared/game_ui/board_cells.h"

#include <QSet>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace tavrune {

// The board side for the width a page offers: 360 when it offers none, held
// within 200 and 440.
int checkersBoardSide(std::optional<int> available);

struct CheckersBoardPicture {
  QStringList board;  // 64 texts, square 0 top-left
  int selected = -1;
  QSet<int> targets;
  int lastFrom = -1;
  int lastTo = -1;
};

// The 8 x 8 board, drawn the same for both sides, watchers and right-to-left
// layouts: white men move down the screen. A press and release on one square
// is a tap, and so is Enter on the keyboard's square or a reader's press.
class CheckersBoardView : public QWidget, public BoardCells {
  Q_OBJECT
 public:
  explicit CheckersBoardView(CheckersBoardPicture picture, QWidget* parent = nullptr);

  const CheckersBoardPicture& picture() const { return picture_; }
  void setPicture(CheckersBoardPicture picture);
  int squareAt(QPoint point) const;
  QRect squareRect(int square) const;

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return checkersBoardSide(width); }

 Q_SIGNALS:
  void squareTapped(int square);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

  QRect cellBox(int square) const override { return squareRect(square); }
  QString cellName(int square) const override;
  bool cellTappable(int) const override { return true; }
  void tapCell(int square) override { Q_EMIT squareTapped(square); }
  void describeCell(int square, PaintedNode& node) const override;

 private:
  QRect boardRect() const;

  CheckersBoardPicture picture_;
  int pressed_ = -1;
};

}  // namespace tavrune
