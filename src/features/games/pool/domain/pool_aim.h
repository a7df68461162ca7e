#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <optional>

#include "features/games/pool/domain/pool_state.h"

namespace tavrune {

// The first ball the cue ball meets on a straight line from `cue` along
// `angle`, and where the cue ball's centre is then (the ghost ball).
struct PoolAimTarget {
  int id = 0;
  QPointF ghost;
  QPointF object;  // the target ball's centre
};

// Over `balls` other than the cue ball, in order: the ball the travel first
// reaches with a travel above 0 (a tie keeps the earlier ball).
std::optional<PoolAimTarget> poolAimTarget(QPointF cue, double angle, const QList<PoolBall>& balls);

// The table's scale and offset in a view of `size`: the cloth fills 92 % of
// the limiting side, centred.
struct PoolFit {
  double scale = 1;
  QPointF offset;
  QPointF toTable(QPointF view) const { return (view - offset) / scale; }
  QPointF toView(QPointF table) const { return table * scale + offset; }
};
PoolFit poolFit(double width, double height);

// The aim a pointer at table point `p` gives for a cue ball at `cue`: away
// from the pointer, full power at 520 units of pull.
struct PoolPull {
  double angle = 0;
  double power = 0;
};
PoolPull poolPull(QPointF cue, QPointF p);

}  // namespace tavrune
