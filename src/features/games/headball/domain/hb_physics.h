#pragma once

namespace tavrune {

// The headball field's numbers, in world units of the 1400 x 720 field (y
// down) and seconds. The service's simulation and the client's prediction of
// its own player run the same player step with them, so the two agree up to
// the length of their steps.
namespace hb {
inline constexpr double kGravity = 2600;
inline constexpr double kJumpSpeed = -1150;
inline constexpr double kRunSpeed = 520;
inline constexpr double kGroundY = 600;
inline constexpr double kSeat0MinX = 60;
inline constexpr double kSeat0MaxX = 640;
inline constexpr double kSeat1MinX = 760;
inline constexpr double kSeat1MaxX = 1340;
inline constexpr double kFieldWidth = 1400;
inline constexpr double kFieldHeight = 720;
inline constexpr double kBallRadius = 28;
inline constexpr double kHeadRadius = 60;
// The crossbar's underside: a ball wholly below it inside a goal mouth scores.
inline constexpr double kCrossbarBottom = 300;
inline constexpr double kCrossbarTop = 284;
inline constexpr double kGoalDepth = 96;
inline constexpr double kPitchY = 656;
}  // namespace hb

// One player's body between steps.
struct HbBody {
  double x = 0;
  double y = hb::kGroundY;
  double vy = 0;
  bool grounded = true;
};

// The x range of a seat: seat 0 the left half, any other seat the right.
double hbSeatMinX(int seat);
double hbSeatMaxX(int seat);

// One step of `dt` seconds: a jump takes off only from the ground, gravity
// pulls, the run moves by `move` (-1, 0, 1), x stays in the seat's half and
// the ground line stops the fall.
HbBody hbPlayerStep(HbBody body, int move, bool jump, double dt, int seat);

}  // namespace tavrune
