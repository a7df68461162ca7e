#pragma once

namespace tavrune {

// Where an offline game stands.
enum class SoloOutcome { Running, UserWon, ComputerWon, Draw };

}  // namespace tavrune
