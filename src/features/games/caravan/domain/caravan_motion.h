#pragma once

#include "features/games/caravan/domain/caravan_records.h"

#include <QString>

#include <optional>

namespace tavrune {

// How much of a gap to a remote player's reported position is left after
// `dt` seconds of smoothing: e^(L dt), about 1 % after a second.
inline constexpr double kCvSmoothingRate = -4.612633396;
double cvSmoothingLeft(double dt);

// The walking input: keys first, the joystick only when the keys give none.
struct CvWalk {
  bool walks = false;
  CvVec direction;  // unit length when walking
  int dir = 0;      // the facing it gives
};
inline constexpr double kCvDeadZone = 0.15;
CvWalk cvWalkOf(double keyX, double keyY, double joyX, double joyY);

// The action a key stands for: E use, Q kill, R report, F fix, C emergency,
// V vent, X sabotage, M map; none for any other key.
std::optional<QString> caravanActionOfKey(int key);
// The label of the first key of an action ("E" for "use"); none without one.
std::optional<QString> caravanKeyLabel(const QString& action);

}  // namespace tavrune
