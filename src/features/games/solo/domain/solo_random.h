#pragma once

#include <functional>
#include <memory>

namespace tavrune {

// A uniform number in [0, 1). The page holds one for its life; tests hand in
// a fixed sequence so they decide when the easy levels move at random.
using SoloRandom = std::function<double()>;

// A generator seeded differently on every call, kept by the returned source.
SoloRandom freshSoloRandom();

// An index in [0, count) from one draw of `random` (count > 0).
int soloRandomIndex(const SoloRandom& random, int count);

}  // namespace tavrune
