#pragma once

#include "features/games/backgammon/domain/backgammon_logic.h"
#include "features/games/backgammon/domain/bg_geom.h"
#include "shared/game_ui/board_cells.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

namespace tavrune {

class Timer;

struct BgBoardPicture {
  BgState state;
  int selected = -2;  // -2 none, -1 the bar, 0..23 a point
  QSet<int> targets;
};

// The roll's progress 0..1 at `nowMs` for a roll that began at `startMs`
// (a negative start: no roll yet, at rest).
qreal bgRollProgress(qint64 startMs, qint64 nowMs);
// The face die `index` shows at roll progress `roll`: tumbling faces before
// 0.82, its own value after.
int bgDieFace(int index, int value, qreal roll);

// The painted table: points, stacks, bar, tray and the dice, whose roll runs
// 620 ms on the process clock. Point 0 stays bottom right in every language.
// A reader and the keyboard meet it as two rows of thirteen: the top row the
// points 13 to 24 and the bar, the bottom row the points 12 to 1 and the
// tray, as drawn; pressing one is the tap there.
class BackgammonBoardView : public QWidget, public BoardCells {
  Q_OBJECT
 public:
  static constexpr qint64 kRollMs = 620;

  explicit BackgammonBoardView(BgBoardPicture picture, QWidget* parent = nullptr);

  const BgBoardPicture& picture() const { return picture_; }
  void setPicture(BgBoardPicture picture);
  // Rolls the dice from the start; `startMs` is when the roll began.
  void roll(qint64 startMs);
  qreal rollProgress() const;
  // Where the board is drawn: the widest board the view's size holds,
  // 300..620 wide and three fifths of that high, centred.
  QRectF boardRect() const;

  // The width comes from the layout, so the board shrinks with the page as
  // well as grows; its height follows.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 Q_SIGNALS:
  void tapped(BgHit hit);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void showEvent(QShowEvent* event) override;

  QRect cellBox(int cell) const override;
  QString cellName(int cell) const override;
  bool cellTappable(int) const override { return true; }
  void tapCell(int cell) override { Q_EMIT tapped(hitOf(cell)); }
  void describeCell(int cell, PaintedNode& node) const override;

 private:
  void onFrame();
  // What a cell of the two rows stands for on the board.
  static BgHit hitOf(int cell);

  BgBoardPicture picture_;
  qint64 rollStartMs_ = -1;
  Timer* frames_ = nullptr;
};

}  // namespace tavrune
