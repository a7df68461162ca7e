#include "core/di/provider_container.h"
#include "core/router/feature_pages.h"
#include "features/home/shell/presentation/controllers/home_shell_controller.h"
#include "features/home/shell/presentation/pages/channel_pane.h"
#include "features/home/shell/presentation/pages/discover_servers_page.h"
#include "features/home/shell/presentation/pages/hub_page.h"
#include "features/home/shell/shell_providers.h"
#include "features/home/shell/presentation/controllers/shell_ports.h"

namespace tavrune {

void registerShellPages(const FeaturePages& pages) {
  pages.add(RouteId::ChannelPane, [session = pages.session()](const RouteMatch& match) -> QWidget* {
    // The pages of a channel get the signed-in user's name from the session
    // the frame belongs to, never from a stored preference.
    return new ChannelPane(match.param(QStringLiteral("guildId")), match.param(QStringLiteral("channelId")),
                           jumpTargetFromQuery(match.queryText(QStringLiteral("msg"))), session.username());
  });
  for (RouteId id : {RouteId::Home, RouteId::GuildHome}) {
    pages.add(id, [go = pages.go()](const RouteMatch&) -> QWidget* {
      auto* placeholder = new PanePlaceholder();
      QObject::connect(placeholder, &PanePlaceholder::goRequested, placeholder, go);
      return placeholder;
    });
  }
  pages.add(RouteId::Hub, [push = pages.push(), back = pages.back()](const RouteMatch&) -> QWidget* {
    auto* page = new HubPage(appShellPorts().startGuestGame);
    QObject::connect(page, &HubPage::backRequested, page, back);
    QObject::connect(page, &HubPage::pushRequested, page, push);
    return page;
  });
  pages.add(RouteId::Discover, [session = pages.session(), back = pages.back()](const RouteMatch&) -> QWidget* {
    auto* page = new DiscoverServersPage(hasAppContainer() ? &appContainer() : nullptr);
    QObject::connect(page, &DiscoverServersPage::backRequested, page, back);
    // A join closes the page and the frame below reloads its guild list.
    QObject::connect(page, &DiscoverServersPage::joined, page, [session, back] {
      back();
      if (!session.alive()) return;
      homeShellFor(session.username(), session.token())->load();
    });
    return page;
  });
}

}  // namespace tavrune
