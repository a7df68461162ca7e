#include "features/games/headball/domain/hb_physics.h"

#include <algorithm>

namespace tavrune {

double hbSeatMinX(int seat) { return seat == 0 ? hb::kSeat0MinX : hb::kSeat1MinX; }
double hbSeatMaxX(int seat) { return seat == 0 ? hb::kSeat0MaxX : hb::kSeat1MaxX; }

HbBody hbPlayerStep(HbBody body, int move, bool jump, double dt, int seat) {
  if (jump && body.grounded) {
    body.vy = hb::kJumpSpeed;
    body.grounded = false;
  }
  body.vy += hb::kGravity * dt;
  body.x = std::clamp(body.x + std::clamp(move, -1, 1) * hb::kRunSpeed * dt, hbSeatMinX(seat), hbSeatMaxX(seat));
  body.y += body.vy * dt;
  if (body.y >= hb::kGroundY) {
    body.y = hb::kGroundY;
    body.vy = 0;
    body.grounded = true;
  }
  return body;
}

}  // namespace tavrune
