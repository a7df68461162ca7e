#include "features/games/solo/domain/solo_random.h"

#include <QRandomGenerator>

#include <algorithm>

namespace tavrune {

SoloRandom freshSoloRandom() {
  auto generator = std::make_shared<QRandomGenerator>(QRandomGenerator::securelySeeded());
  return [generator] { return generator->generateDouble(); };
}

int soloRandomIndex(const SoloRandom& random, int count) {
  // A source that strays to 1.0 or beyond still lands on the last index.
  return std::clamp(int(random() * count), 0, count - 1);
}

}  // namespace tavrune
