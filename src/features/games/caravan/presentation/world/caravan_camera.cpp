/*
 * Works out how far to move the world so that the player is centred, and how much to jolt it after
 * a nearby kill. Both are pure functions of their arguments.
 */
#include "features/games/caravan/presentation/world/caravan_camera.h"

#include "features/games/caravan/domain/caravan_map.h"

#include <algorithm>
#include <cmath>

namespace tavrune {

namespace {

constexpr double kCvShakeSeconds = 0.45;
constexpr double kCvShakeReach = 400;
constexpr double kCvShakeAmplitude = 8;

double cvCameraAxis(double view, double world, double me) {
  // A view as large as the world has nowhere to move: clamping into an
  // empty range would be undefined.
  if (view >= world) return 0;
  const double half = view / 2;
  // With a view of 800 in a world of 2400, a player at 100 is clamped to 400 and gives offset 0;
  // one at 2300 is clamped to 2000 and gives -1600.
  return half - std::clamp(me, half, world - half);
}

}  // namespace

CvVec cvCameraOffset(const QSizeF& view, const CvVec& me) {
  return {cvCameraAxis(view.width(), kCvWorldW, me.x), cvCameraAxis(view.height(), kCvWorldH, me.y)};
}

CvVec cvKillShake(const QList<CvKillFx>& effects, const CvVec& me, qint64 nowMs, double tau) {
  for (const CvKillFx& fx : effects) {
    const double t = static_cast<double>(nowMs - fx.startMs) / 1000.0;
    if (t < 0 || t > kCvShakeSeconds) continue;
    if (me.dist(fx.at) > kCvShakeReach) continue;
    // The strength fades in a straight line, from 8 at the start to 4 after 0.225 s and 0 at the
    // end.
    const double a = kCvShakeAmplitude * (1 - t / kCvShakeSeconds);
    return {a * std::sin(71 * tau), 0.8 * a * std::cos(57 * tau)};
  }
  return {};
}

}  // namespace tavrune
