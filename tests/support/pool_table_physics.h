#pragma once

#include <QList>
#include <QPointF>

namespace tavrune::testing {

// One ball of the stand-in's pool simulation, in table units per second.
struct PoolSimBall {
  int id = 0;
  double x = 0;
  double y = 0;
  double vx = 0;
  double vy = 0;
  bool pocketed = false;
};

// What one shot did, for the referee and the playback.
struct PoolShotRun {
  // Positions of the balls still on the table, one list per 33 ms of play;
  // the last is where everything came to rest.
  QList<QList<PoolSimBall>> frames;
  int firstHit = -1;      // the first ball the cue ball met, -1 for none
  QPointF cueAtFirstHit;  // the cue ball's centre at that moment
  QList<int> pocketed;    // in the order they dropped
  bool railAfterContact = false;
};

// The stand-in's table: balls roll straight and slow down evenly, meet as
// equal balls without spin (after contact they part at right angles along
// the tangent line), bounce off the cushions and drop into the six pockets.
// Collisions are found by their exact moment, so the first contact is where
// the straight aim line says it is.
class PoolTablePhysics {
 public:
  static constexpr double kFrameSeconds = 0.033;
  static constexpr int kSubsteps = 6;
  static constexpr double kFullSpeed = 3200;  // power 1
  static constexpr double kRollDecel = 900;   // units / s^2
  static constexpr double kCushionBounce = 0.78;
  static constexpr double kCornerCatch = 46;  // from the pocket's centre
  static constexpr double kSideCatch = 38;
  static constexpr int kMaxFrames = 400;

  // Strikes the cue ball of `balls` along `angle` with `power` (0..1) and
  // runs the table until every ball rests; `balls` ends where they stopped.
  static PoolShotRun strike(QList<PoolSimBall>& balls, double angle, double power);
  // Whether a centre at `p` lies in a pocket's mouth.
  static bool inPocket(QPointF p);
};

}  // namespace tavrune::testing
