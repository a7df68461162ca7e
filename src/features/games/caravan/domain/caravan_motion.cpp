/*
 * Turns key and joystick input into a unit walking direction with a facing, and maps action keys
 * to action names and back through one shared table.
 */
#include "features/games/caravan/domain/caravan_motion.h"

#include <QList>

#include <cmath>

namespace tavrune {

namespace {

struct CvActionKey {
  int key;  // Qt::Key, a Latin capital's code
  const char* action;
};

const CvActionKey kCvActionKeys[] = {{'E', "use"},       {'Q', "kill"}, {'R', "report"},   {'F', "fix"},
                                     {'C', "emergency"}, {'V', "vent"}, {'X', "sabotage"}, {'M', "map"}};

}  // namespace

double cvSmoothingLeft(double dt) { return std::exp(kCvSmoothingRate * dt); }

CvWalk cvWalkOf(double keyX, double keyY, double joyX, double joyY) {
  double ix = keyX;
  double iy = keyY;
  if (ix == 0 && iy == 0) {
    ix = joyX;
    iy = joyY;
  }
  const double len = std::hypot(ix, iy);
  CvWalk walk;
  // The length is tested before the division, so a zero input never divides by zero. A stick at
  // (0.1, 0.1) has length about 0.14 and stands still.
  if (len <= kCvDeadZone) return walk;
  walk.walks = true;
  walk.direction = {ix / len, iy / len};
  const CvVec& n = walk.direction;
  // The larger axis picks the facing, and an exact diagonal counts as sideways: (1, 1) gives 2,
  // right.
  if (std::abs(n.y) > std::abs(n.x)) {
    walk.dir = n.y >= 0 ? 0 : 3;
  } else {
    walk.dir = n.x >= 0 ? 2 : 1;
  }
  return walk;
}

std::optional<QString> caravanActionOfKey(int key) {
  for (const CvActionKey& k : kCvActionKeys) {
    if (k.key == key) return QString::fromLatin1(k.action);
  }
  return std::nullopt;
}

std::optional<QString> caravanKeyLabel(const QString& action) {
  for (const CvActionKey& k : kCvActionKeys) {
    if (action == QLatin1String(k.action)) return QString(QChar(k.key));
  }
  return std::nullopt;
}

}  // namespace tavrune
