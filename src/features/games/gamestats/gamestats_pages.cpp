#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/router/feature_pages.h"
#include "features/games/gamestats/presentation/achievements_page.h"
#include "features/games/gamestats/presentation/leaderboard_page.h"

namespace tavrune {

void registerGamestatsPages(const FeaturePages& pages) {
  pages.add(RouteId::Leaderboard, [back = pages.back(), standIn = pages.standIn()](const RouteMatch&) -> QWidget* {
    if (!hasAppContainer()) return standIn(RouteId::Leaderboard);
    return new LeaderboardPage(appContainer().read(dioProvider), back);
  });
  pages.add(RouteId::Achievements, [back = pages.back(), standIn = pages.standIn()](const RouteMatch&) -> QWidget* {
    if (!hasAppContainer()) return standIn(RouteId::Achievements);
    return new AchievementsPage(appContainer().read(dioProvider), back);
  });
}

}  // namespace tavrune
