#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/router/feature_pages.h"
#include "features/games/league/presentation/league_page.h"

namespace tavrune {

void registerLeaguePages(const FeaturePages& pages) {
  pages.add(RouteId::League, [back = pages.back(), standIn = pages.standIn()](const RouteMatch&) -> QWidget* {
    if (!hasAppContainer()) return standIn(RouteId::League);
    return new LeaguePage(appContainer().read(dioProvider), back);
  });
}

}  // namespace tavrune
