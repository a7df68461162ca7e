#pragma once

#include "shared/a11y/key_mark.h"
#include "shared/a11y/painted_accessible.h"

#include <QRect>
#include <QString>

class QKeyEvent;
class QFocusEvent;
class QWidget;

namespace tavrune {

// A board of cells in rows and columns as the keyboard and a screen reader
// meet it: every cell an object named by what stands on it, and pressing it
// through assistive technology is the tap the pointer makes there; the arrows
// move the keyboard's cell, Home and End go to the row's ends, and Enter or
// Space taps it. A board widget takes this beside QWidget, which reads the
// board's key and focus events itself; nothing else about how the game is
// played changes.
class BoardCells : public PaintedContent {
 public:
  BoardCells(QWidget* board, int rows, int columns);

  // Where the keyboard stands (a cell index, row by row from the top left).
  int keyCell() const { return cursor_; }
  void setKeyCell(int cell);
  // The cell to mark for the keyboard, -1 while the board has no keyboard
  // focus or was last met by the pointer (a click marks nothing).
  int markedCell() const;

  // The board's events, as they come in; true when the key was the board's.
  bool boardKeyPress(QKeyEvent* event);
  void boardFocusIn(QFocusEvent* event);
  void boardMousePress();

  QStringList paintedKeys() const override;
  std::optional<PaintedNode> paintedNode(const QString& key) const override;
  QString paintedKeyAt(const QPoint& local) const override;
  QStringList paintedFocus() const override;

  // "row 2, column 3", in the user's language, counted from 1.
  static QString rowColumnName(int row, int column);

 protected:
  virtual QRect cellBox(int cell) const = 0;
  // What a reader says of the cell: where it is and what stands there.
  virtual QString cellName(int cell) const = 0;
  // Whether a tap there does anything now (a playable cell, a piece to pick).
  virtual bool cellTappable(int cell) const = 0;
  virtual void tapCell(int cell) = 0;
  // More of the cell's state (selected, a move's target), for the reader.
  virtual void describeCell(int cell, PaintedNode& node) const;

 private:
  void moved();

  QWidget* board_;
  int rows_;
  int columns_;
  int cursor_ = 0;
  bool keysInUse_ = false;

  friend void keepBoardKeyboard(QWidget* previous, QWidget* next);
};

// A board rebuilt for a new state keeps the keyboard where it was: when the
// focus is on a board inside `previous`, the board of the same name inside
// `next` takes the focus and the keyboard's cell.
void keepBoardKeyboard(QWidget* previous, QWidget* next);

}  // namespace tavrune
