#include "core/di/provider_container.h"
#include "core/router/feature_pages.h"
#include "features/identity/developers/presentation/pages/bots/add_bot_landing_page.h"
#include "features/identity/developers/presentation/pages/bots/developer_portal_page.h"
#include "features/identity/developers/presentation/pages/bots/guild_bots_page.h"

namespace tavrune {

void registerDevelopersPages(const FeaturePages& pages) {
  const FeaturePages::StandIn standIn = pages.standIn();
  pages.add(RouteId::DeveloperPortal, [signedIn = pages.session(), back = pages.back(), standIn](const RouteMatch&) -> QWidget* {
    if (!hasAppContainer()) return standIn(RouteId::DeveloperPortal);
    // The token is read when the page is built, so the page gets its value at that moment and not
    // the one at registration.
    auto* page = new DeveloperPortalPage(signedIn.token());
    QObject::connect(page, &DeveloperPortalPage::backRequested, page, back);
    return page;
  });
  // The link names the bot by its user name, which is what it is added by.
  pages.add(RouteId::AddBotLanding, [go = pages.go(), standIn](const RouteMatch& match) -> QWidget* {
    if (!hasAppContainer()) return standIn(RouteId::AddBotLanding);
    auto* page = new AddBotLandingPage(match.param(QStringLiteral("bot")));
    // The page is the context object, so the connection ends when the page is destroyed. The
    // lambda holds its own copy of go because it runs after the factory has returned.
    QObject::connect(page, &AddBotLandingPage::finished, page, [go] { go(QStringLiteral("/")); });
    return page;
  });
  pages.add(RouteId::GuildBots, [back = pages.back(), standIn](const RouteMatch& match) -> QWidget* {
    if (!hasAppContainer()) return standIn(RouteId::GuildBots);
    auto* page = new GuildBotsPage(match.param(QStringLiteral("id")), false);
    QObject::connect(page, &GuildBotsPage::backRequested, page, back);
    return page;
  });
}

}  // namespace tavrune
