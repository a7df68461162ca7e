#include "core/router/feature_pages.h"
#include "features/games/chesspuzzle/presentation/daily_puzzle_page.h"

namespace tavrune {

void registerChesspuzzlePages(const FeaturePages& pages) {
  pages.add(RouteId::DailyPuzzle,
            [back = pages.back()](const RouteMatch&) -> QWidget* { return new DailyPuzzlePage(back); });
}

}  // namespace tavrune
