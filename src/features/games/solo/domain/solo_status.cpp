#include "features/games/solo/domain/solo_status.h"

namespace tavrune {

QString soloStatusKey(SoloOutcome outcome, bool userTurn) {
  switch (outcome) {
    case SoloOutcome::UserWon: return QStringLiteral("solo_you_win");
    case SoloOutcome::ComputerWon: return QStringLiteral("solo_you_lose");
    case SoloOutcome::Draw: return QStringLiteral("solo_draw");
    case SoloOutcome::Running: break;
  }
  return userTurn ? QStringLiteral("solo_your_turn") : QStringLiteral("solo_thinking");
}

}  // namespace tavrune
