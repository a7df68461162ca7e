#pragma once

#include "shared/game_ui/board_cells.h"

#include <QSet>
#include <QStringList>
#include <QWidget>

namespace tavrune {

struct TictactoeBoardPicture {
  QStringList board;  // 9 texts, row 0 at the top
  QSet<int> line;     // the winning line
  QSet<int> playable; // cells the viewer may take
};

// The 3 by 3 grid, square and at most 300 wide; a press and release on one
// playable cell is a move, and so is Enter on the keyboard's cell or a
// reader's press. Cell 0 stays top-left in every language.
class TictactoeBoardView : public QWidget, public BoardCells {
  Q_OBJECT
 public:
  static constexpr int kMaxSide = 300;
  static constexpr int kGap = 8;

  explicit TictactoeBoardView(TictactoeBoardPicture picture, QWidget* parent = nullptr);

  const TictactoeBoardPicture& picture() const { return picture_; }
  int cellAt(QPoint point) const;
  QRect cellRect(int cell) const;

  QSize sizeHint() const override { return QSize(kMaxSide, kMaxSide); }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return qMin(width, int(kMaxSide)); }

 Q_SIGNALS:
  void cellTapped(int cell);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

  QRect cellBox(int cell) const override { return cellRect(cell); }
  QString cellName(int cell) const override;
  bool cellTappable(int cell) const override { return picture_.playable.contains(cell); }
  void tapCell(int cell) override { Q_EMIT cellTapped(cell); }

 private:
  TictactoeBoardPicture picture_;
  int pressed_ = -1;
};

}  // namespace tavrune
