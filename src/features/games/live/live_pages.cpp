#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/router/feature_pages.h"
#include "features/games/live/presentation/live_matches_page.h"

namespace tavrune {

void registerLivePages(const FeaturePages& pages) {
  pages.add(RouteId::LiveMatches, [back = pages.back(), standIn = pages.standIn()](const RouteMatch&) -> QWidget* {
    if (!hasAppContainer()) return standIn(RouteId::LiveMatches);
    return new LiveMatchesPage(appContainer().read(dioProvider), back);
  });
}

}  // namespace tavrune
