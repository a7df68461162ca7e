/*
 * Simulates one shot from event to event. Within each substep strike() asks the two time helpers
 * for the earliest ball contact or cushion hit, moves all the balls to that moment, resolves it
 * and continues with the time left; friction is taken off once at the end of the substep. The
 * caller's balls are changed in place, and the returned run records the frames, the first hit, a
 * later cushion touch and the potted balls in order.
 */
#include "support/pool_table_physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "features/games/pool/domain/pool_table.h"

namespace tavrune::testing {

namespace {

constexpr double kR = pool::kBallRadius;
constexpr double kPoolRestSpeed = 4;
constexpr double kPoolEps = 1e-9;

double poolHundredths(double v) { return std::round(v * 100) / 100; }

// Comparing with exact zero works because friction sets a stopping ball's velocity to zero
// outright.
bool poolMoving(const PoolSimBall& b) { return !b.pocketed && (b.vx != 0 || b.vy != 0); }

// When two balls, poolMoving as they do, come 2R apart while closing in; none
// when they never do within `limit`.
double poolContactTime(const PoolSimBall& a, const PoolSimBall& b, double limit) {
  const double px = b.x - a.x;
  const double py = b.y - a.y;
  const double vx = b.vx - a.vx;
  const double vy = b.vy - a.vy;
  // Zero or more means the balls are not approaching. This also covers equal velocities, so qa is
  // above zero in the division below.
  const double closing = px * vx + py * vy;
  if (closing >= 0) return -1;
  const double c = px * px + py * py - pool::kContact * pool::kContact;
  if (c <= 0) return 0;  // touching and closing in
  const double qa = vx * vx + vy * vy;
  const double disc = closing * closing - qa * c;
  if (disc < 0) return -1;
  // The smaller root is the first touch; the larger is where the balls would part again. Centres
  // 60 beyond contact distance and closing head-on at 20 per second meet after 3 s.
  const double t = (-closing - std::sqrt(disc)) / qa;
  return t >= 0 && t <= limit ? t : -1;
}

// When a ball reaches a cushion line; which one in `side` (0 left/right, 1 top/bottom).
double poolCushionTime(const PoolSimBall& b, double limit, int& side) {
  double best = -1;
  auto consider = [&](double t, int s) {
    if (t >= 0 && t <= limit && (best < 0 || t < best)) {
      best = t;
      side = s;
    }
  };
  // The sign of the velocity picks the one line per axis the ball can reach. A ball 30 from the
  // left line moving at -60 gets there in 0.5 s.
  if (b.vx < 0) consider((kR - b.x) / b.vx, 0);
  if (b.vx > 0) consider((pool::kClothWidth - kR - b.x) / b.vx, 0);
  if (b.vy < 0) consider((kR - b.y) / b.vy, 1);
  if (b.vy > 0) consider((pool::kClothHeight - kR - b.y) / b.vy, 1);
  return best;
}

}  // namespace

bool PoolTablePhysics::inPocket(QPointF p) {
  for (int i = 0; i < static_cast<int>(pool::kPockets.size()); ++i) {
    const QPointF d = p - pool::kPockets[i];
    const double catchR = pool::kPockets[i].x() == 1000 ? kSideCatch : kCornerCatch;
    if (d.x() * d.x() + d.y() * d.y() < catchR * catchR) return true;
  }
  return false;
}

PoolShotRun PoolTablePhysics::strike(QList<PoolSimBall>& balls, double angle, double power) {
  PoolShotRun run;
  for (PoolSimBall& b : balls) {
    if (b.id == 0 && !b.pocketed) {
      const double speed = kFullSpeed * std::clamp(power, 0.0, 1.0);
      b.vx = std::cos(angle) * speed;
      b.vy = std::sin(angle) * speed;
    }
  }
  bool contact = false;
  // Runs after each move, so run.pocketed keeps the order of falling, which the referee uses to
  // assign groups.
  auto drop = [&](PoolSimBall& b) {
    if (b.pocketed || !inPocket(QPointF(b.x, b.y))) return;
    b.pocketed = true;
    b.vx = b.vy = 0;
    run.pocketed.append(b.id);
  };
  const double dt = kFrameSeconds / kSubsteps;
  for (int frame = 0; frame < kMaxFrames; ++frame) {
    for (int sub = 0; sub < kSubsteps; ++sub) {
      double left = dt;
      // The cap ends a substep in which touching balls keep producing contacts at time zero; any
      // time still left is then dropped.
      for (int events = 0; events < 64 && left > kPoolEps; ++events) {
        double best = left;
        int kind = 0;  // 0 none, 1 balls, 2 cushion
        int ia = -1, ib = -1, side = 0;
        for (int i = 0; i < balls.size(); ++i) {
          if (balls[i].pocketed) continue;
          if (poolMoving(balls[i])) {
            int s = 0;
            const double t = poolCushionTime(balls[i], best, s);
            if (t >= 0 && t < best) {
              best = t, kind = 2, ia = i, side = s;
            }
          }
          for (int j = i + 1; j < balls.size(); ++j) {
            if (balls[j].pocketed || (!poolMoving(balls[i]) && !poolMoving(balls[j]))) continue;
            const double t = poolContactTime(balls[i], balls[j], best);
            // On a tie a ball contact wins over a cushion, and one exactly at the end of the
            // remaining time still counts.
            if (t >= 0 && (t < best || (kind != 1 && t <= best))) {
              best = t, kind = 1, ia = i, ib = j;
            }
          }
        }
        for (PoolSimBall& b : balls) {
          if (!poolMoving(b)) continue;
          b.x += b.vx * best;
          b.y += b.vy * best;
        }
        left -= best;
        // Pockets are checked before the event is resolved, so a ball that has just dropped
        // neither bounces nor strikes another.
        for (PoolSimBall& b : balls) drop(b);
        if (kind == 1 && !balls[ia].pocketed && !balls[ib].pocketed) {
          PoolSimBall& a = balls[ia];
          PoolSimBall& b = balls[ib];
          if (!contact && (a.id == 0 || b.id == 0)) {
            contact = true;
            const PoolSimBall& cue = a.id == 0 ? a : b;
            run.firstHit = a.id == 0 ? b.id : a.id;
            run.cueAtFirstHit = QPointF(cue.x, cue.y);
          }
          // Equal balls without spin swap the part of their speed along the
          // line of centres and keep the rest.
          const double nx = (b.x - a.x) / pool::kContact;
          const double ny = (b.y - a.y) / pool::kContact;
          // With a moving at (10,0) and a normal of (0.6,0.8), along is 6: a leaves at (6.4,-4.8)
          // and b gains (3.6,4.8).
          const double along = (a.vx - b.vx) * nx + (a.vy - b.vy) * ny;
          if (along > 0) {
            a.vx -= along * nx, a.vy -= along * ny;
            b.vx += along * nx, b.vy += along * ny;
          }
        } else if (kind == 2 && !balls[ia].pocketed) {
          PoolSimBall& b = balls[ia];
          if (side == 0) {
            b.vx = -b.vx * kCushionBounce;
            b.x = std::clamp(b.x, kR, pool::kClothWidth - kR);
          } else {
            b.vy = -b.vy * kCushionBounce;
            b.y = std::clamp(b.y, kR, pool::kClothHeight - kR);
          }
          // A cushion touched by any ball counts, but only after the cue ball has hit something.
          if (contact) run.railAfterContact = true;
        }
      }
      for (PoolSimBall& b : balls) {
        if (!poolMoving(b)) continue;
        const double speed = std::hypot(b.vx, b.vy);
        const double slower = speed - kRollDecel * dt;
        // The loss per substep is the same at any speed, so without this stop slower could turn
        // negative and reverse a slow ball.
        if (slower <= kPoolRestSpeed) {
          b.vx = b.vy = 0;
        } else {
          b.vx *= slower / speed;
          b.vy *= slower / speed;
        }
      }
    }
    // The last allowed frame is treated as rest, so strike() leaves no ball moving even when the
    // limit cuts a shot short.
    const bool resting = std::none_of(balls.begin(), balls.end(), poolMoving) || frame == kMaxFrames - 1;
    if (resting) {
      for (PoolSimBall& b : balls) b.vx = b.vy = 0;
    }
    // The playback and the state carry hundredths; at rest the balls are
    // where the last frame shows them.
    QList<PoolSimBall> shown;
    for (PoolSimBall& b : balls) {
      if (resting) b.x = poolHundredths(b.x), b.y = poolHundredths(b.y);
      if (b.pocketed) continue;
      shown.append(b);
      shown.last().x = poolHundredths(b.x);
      shown.last().y = poolHundredths(b.y);
    }
    run.frames.append(shown);
    if (resting) break;
  }
  return run;
}

}  // namespace tavrune::testing
