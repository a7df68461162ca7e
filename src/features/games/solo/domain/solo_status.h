#pragma once

#include "features/games/solo/domain/solo_outcome.h"

#include <QString>

namespace tavrune {

// The text key of a solo game's status line: the result once over, else
// whose move it is.
QString soloStatusKey(SoloOutcome outcome, bool userTurn);

// The difficulties a solo game offers, easiest first.
struct SoloLevel {
  int value;
  const char* textKey;
  unsigned iconColour;  // ARGB
};
inline constexpr SoloLevel kSoloLevels[] = {
    {0, "solo_easy", 0xFF3BA55D},
    {1, "solo_medium", 0xFFD99A30},
    {2, "solo_hard", 0xFFED4245},
};

}  // namespace tavrune
