/*
 * Builds the mini-game widget for a station kind, passing on the win callback and the parent; the
 * crank is the fallback, so the result is never null.
 */
#include "features/games/caravan/presentation/task_minigames/caravan_minigames.h"

namespace tavrune {

QWidget* caravanMiniGame(const QString& kind, std::function<void()> onComplete, QWidget* parent) {
  if (kind == QLatin1String("wires")) return new CaravanWiresGame(std::move(onComplete), parent);
  if (kind == QLatin1String("sort")) return new CaravanSortGame(std::move(onComplete), parent);
  if (kind == QLatin1String("aim")) return new CaravanAimGame(std::move(onComplete), parent);
  return new CaravanCrankGame(std::move(onComplete), parent);
}

}  // namespace tavrune
