/*
 * Registers the builder for the invite page, which takes the code from the route.
 */
#include "core/di/provider_container.h"
#include "core/router/feature_pages.h"
#include "features/community/guilds/guilds_providers.h"
#include "features/community/guilds/presentation/pages/invite_accept_page.h"

namespace tavrune {

void registerGuildsPages(const FeaturePages& pages) {
  // `go` is stored in the builder, so it stays usable after `pages` is gone.
  pages.add(RouteId::InviteAccept, [go = pages.go()](const RouteMatch& match) -> QWidget* {
    auto* page =
        new InviteAcceptPage(match.param(QStringLiteral("code")), appContainer().read(guildsControllerProvider));
    QObject::connect(page, &InviteAcceptPage::navigateRequested, page, go);
    return page;
  });
}

}  // namespace tavrune
