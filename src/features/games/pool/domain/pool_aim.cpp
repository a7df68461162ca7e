#include "features/games/pool/domain/pool_aim.h"

#include <algorithm>
#include <cmath>

#include "features/games/pool/domain/pool_table.h"

namespace tavrune {

namespace {
constexpr double kFullPull = 520;
}

std::optional<PoolAimTarget> poolAimTarget(QPointF cue, double angle, const QList<PoolBall>& balls) {
  const QPointF d(std::cos(angle), std::sin(angle));
  std::optional<PoolAimTarget> best;
  double bestT = 0;
  for (const PoolBall& b : balls) {
    if (b.id == 0 || b.pocketed) continue;
    const QPointF rel = QPointF(b.x, b.y) - cue;
    const double g = QPointF::dotProduct(rel, d);
    if (g <= 0) continue;
    const QPointF off = rel - g * d;
    const double h = std::hypot(off.x(), off.y());
    if (h > pool::kContact) continue;
    const double t = g - std::sqrt(std::max(0.0, pool::kContact * pool::kContact - h * h));
    if (t <= 0 || (best && t >= bestT)) continue;
    bestT = t;
    best = PoolAimTarget{b.id, cue + t * d, QPointF(b.x, b.y)};
  }
  return best;
}

PoolFit poolFit(double width, double height) {
  PoolFit fit;
  fit.scale = std::min(width / pool::kClothWidth, height / pool::kClothHeight) * 0.92;
  fit.offset = QPointF((width - pool::kClothWidth * fit.scale) / 2, (height - pool::kClothHeight * fit.scale) / 2);
  return fit;
}

PoolPull poolPull(QPointF cue, QPointF p) {
  return PoolPull{std::atan2(cue.y() - p.y(), cue.x() - p.x()),
                  std::clamp(std::hypot(p.x() - cue.x(), p.y() - cue.y()) / kFullPull, 0.0, 1.0)};
}

}  // namespace tavrune
