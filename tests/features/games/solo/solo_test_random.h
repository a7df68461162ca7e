#pragma once

#include "features/games/solo/domain/solo_random.h"

#include <QList>

#include <memory>

namespace tavrune {

// Hands out `draws` in turn, then `rest` forever.
inline SoloRandom fixedSoloRandom(QList<double> draws, double rest = 0.99) {
  auto left = std::make_shared<QList<double>>(std::move(draws));
  return [left, rest] { return left->isEmpty() ? rest : left->takeFirst(); };
}

}  // namespace tavrune
