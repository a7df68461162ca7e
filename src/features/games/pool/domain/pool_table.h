#pragma once

#include <QPointF>
#include <array>

namespace tavrune::pool {

// The cloth in table units: x 0..2000, y 0..1000, origin top-left, y down.
inline constexpr double kClothWidth = 2000;
inline constexpr double kClothHeight = 1000;
inline constexpr double kBallRadius = 22;
// Two balls touch when their centres are this far apart.
inline constexpr double kContact = 2 * kBallRadius;
inline constexpr int kBallCount = 16;  // 0 the cue ball, 8 the black

// Four corners and the middles of the long sides.
inline constexpr std::array<QPointF, 6> kPockets{QPointF(0, 0),    QPointF(1000, 0),    QPointF(2000, 0),
                                                 QPointF(0, 1000), QPointF(1000, 1000), QPointF(2000, 1000)};

// A ball number the table knows (0..15); frames naming others are skipped.
inline bool isPoolBallId(int id) { return id >= 0 && id < kBallCount; }

}  // namespace tavrune::pool
