#include "features/store/wheel/domain/entities/wheel_spin_angle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavrune {

namespace {

constexpr qreal kTurn = 2 * std::numbers::pi;

qreal positiveTurnRemainder(qreal a) {
  qreal m = std::fmod(a, kTurn);
  if (m < 0) m += kTurn;
  // fmod can hand back a whole turn for a value a hair below one.
  return m >= kTurn ? 0 : m;
}

}  // namespace

qreal wheelSpinEnd(qreal current, qint64 index, int count, qreal random) {
  if (count <= 0) return current;
  const qint64 i = std::clamp<qint64>(index, 0, count - 1);
  const qreal slice = kTurn / count;
  const qreal target = -(qreal(i) + 0.5) * slice + (random - 0.5) * slice * 0.6;
  const qreal delta = positiveTurnRemainder(target - positiveTurnRemainder(current));
  return current + 5 * kTurn + delta;
}

int wheelSliceAtPointer(qreal angle, int count) {
  if (count <= 0) return -1;
  const qreal slice = kTurn / count;
  // The pointer at −π/2 sees the wheel's own angle −π/2 − angle, i.e. the
  // offset −angle from where slice 0 starts.
  const qreal local = positiveTurnRemainder(-angle);
  return std::min(count - 1, int(local / slice));
}

}  // namespace tavrune
