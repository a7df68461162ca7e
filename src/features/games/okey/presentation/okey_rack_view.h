#pragma once

#include "features/games/okey/domain/okey_rack.h"
#include "shared/game_ui/board_cells.h"

#include <QHash>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace tavrune {

// Where everything on a rack lies for the width of the play column.
struct OkeyRackGeometry {
  explicit OkeyRackGeometry(double columnWidth);
  double slot;  // a
  double tileW;
  double tileH;  // t
  double pitch;  // row pitch
  double ledge;  // c
  QSizeF size;
  QPointF tileAt(int slot) const;
  QRectF targetOf(int slot) const;
  double lift() const;
  // The slot whose drop target holds `point`, -1 for none.
  int slotAt(const QPointF& point) const;
};

// Wood grain strokes for a canvas of `size`, from the minimal-standard
// Lehmer generator seeded the same for every painting (64-bit steps).
QPixmap okeyWoodGrain(const QSize& size);

// The player's rack: two rows of 14 on wood, tiles dragged in-process from
// slot to slot or onto the table, taps to select. The page owns the
// arrangement and keeps one rack view across rebuilds, so each tile glides
// (170 ms, a slight overshoot) to its new place keyed by its placement id.
// A reader meets the 28 slots as cells named by the tile lying there; a
// press, or Enter on the keyboard's slot, is the tap.
class OkeyRackView : public QWidget, public BoardCells {
 public:
  struct Hooks {
    std::function<void(int slot)> tap;
    std::function<void(int from, int to)> drop;
    std::function<void(int slot)> discard;  // dropped on the table
    std::function<void()> dragChanged;      // started, moved over or off the table, ended
  };

  OkeyRackView(Hooks hooks, QWidget* parent = nullptr);

  // What to show; glides start for tiles whose place changed.
  void present(const OkeyRack& rack, int okeyColor, int okeyNum, bool myTurn, bool discardByDrag);
  void setColumnWidth(double width);
  // The table's felt: a drop there discards while discardByDrag holds.
  void setFelt(QWidget* felt) { felt_ = felt; }

  int dragFrom() const { return dragFrom_; }
  int hoverSlot() const { return hoverSlot_; }
  bool overFelt() const { return overFelt_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  // A rebuild that takes the rack off screen mid-drag ends the drag.
  void hideEvent(QHideEvent* e) override;

  QRect cellBox(int slot) const override;
  QString cellName(int slot) const override;
  bool cellTappable(int slot) const override { return rack_.codes[slot] != -1; }
  void tapCell(int slot) override;
  void describeCell(int slot, PaintedNode& node) const override;

 private:
  QPointF shownPos(int id) const;
  void glideTo(int id, const QPointF& target);
  void endDrag();
  void updateGhost(const QPointF& local);

  Hooks hooks_;
  OkeyRack rack_;
  int okeyColor_ = 0;
  int okeyNum_ = 0;
  bool myTurn_ = false;
  bool discardByDrag_ = false;
  OkeyRackGeometry geo_{760};
  QHash<int, QPointF> placed_;  // id -> last target
  QHash<int, QPointer<QVariantAnimation>> glides_;
  QPixmap grain_;
  QPointer<QWidget> felt_;
  QPointer<QWidget> ghost_;
  int pressSlot_ = -1;
  QPointF pressAt_;
  QPointF grabOffset_;
  int dragFrom_ = -1;
  int hoverSlot_ = -1;
  bool overFelt_ = false;
};

}  // namespace tavrune
