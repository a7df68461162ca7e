#pragma once

#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "features/games/pool/presentation/pool_table_painter.h"

namespace tavrune {

class PoolController;

// The table view and its gestures. It draws whenever the controller
// changes (a playback notifies every frame; nothing else moves), so it runs
// no frame timer. A press that travels further than kDragPx aims: the shot
// goes away from the pointer and the release shoots; a press that does not
// is a tap, which places the cue ball while it is in hand.
class PoolView final : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kDragPx = 8;

  PoolView(PoolController& controller, QWidget* parent = nullptr);
  ~PoolView() override;

  // The table's place in the view: fitted into the play area.
  PoolFit fit() const;
  // The bands the HUD stands in: the table is fitted into the rest.
  void setKeptClear(std::function<QMargins()> keptClear) { keptClear_ = std::move(keptClear); }
  QRect playArea() const;
  // What lies over the table and keeps a press from starting a gesture.
  void setPointerTaken(std::function<bool(QPointF)> taken) { taken_ = std::move(taken); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void aimAt(QPointF viewPoint);

  PoolController& controller_;
  PoolTablePainter painter_;
  bool pressed_ = false;
  bool dragging_ = false;
  QPoint pressAt_;
  std::function<bool(QPointF)> taken_;
  std::function<QMargins()> keptClear_;
};

}  // namespace tavrune
