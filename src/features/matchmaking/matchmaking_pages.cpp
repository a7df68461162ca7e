/*
 * Registers the builder of the matchmaking route, which creates the page on each visit and ties
 * its back and push signals to the router callbacks.
 */
#include "core/di/provider_container.h"
#include "core/router/feature_pages.h"
#include "features/matchmaking/matchmaking_providers.h"
#include "features/matchmaking/presentation/pages/matchmaking_page.h"
#include "features/shell/presentation/controllers/shell_ports.h"
#include "features/shell/shell_providers.h"

namespace tavrune {

void registerMatchmakingPages(const FeaturePages& pages) {
  // The callbacks are copied into the closure, so it doesn't refer to `pages` after registration.
  pages.add(RouteId::Matchmaking, [back = pages.back(), push = pages.push(), standIn = pages.standIn()](const RouteMatch&) -> QWidget* {
    if (!hasAppContainer()) return standIn(RouteId::Matchmaking);
    const auto routeBuilt = [](const QString& location) { return routeOffered(appShellPorts(), location); };
    auto* page = new MatchmakingPage(appContainer().read(matchmakingRemoteDataSourceProvider), routeBuilt);
    QObject::connect(page, &MatchmakingPage::backRequested, page, back);
    QObject::connect(page, &MatchmakingPage::pushRequested, page, push);
    return page;
  });
}

}  // namespace tavrune
