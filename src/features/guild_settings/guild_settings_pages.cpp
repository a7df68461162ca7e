#include "core/di/provider_container.h"
#include "core/router/feature_pages.h"
#include "features/guild_settings/presentation/pages/guild_admin_pages/server_settings_page.h"
#include "features/guilds/guilds_providers.h"
#include "features/guilds/presentation/controllers/guilds_controller.h"

namespace tavrune {

namespace {

// The guild as the loaded list holds it; a guild the list does not have (or
// a list not loaded yet) opens as its id alone, with no role of the viewer's.
Guild settingsGuildFor(const QString& id) {
  for (const Guild& guild : appContainer().read(guildsControllerProvider)->currentGuilds()) {
    if (guild.id() == id) return guild;
  }
  return Guild(id);
}

}  // namespace

void registerGuildSettingsPages(const FeaturePages& pages) {
  pages.add(RouteId::GuildSettings,
            [signedIn = pages.session(), back = pages.back(), standIn = pages.standIn()](const RouteMatch& match)
                -> QWidget* {
              if (!hasAppContainer()) return standIn(RouteId::GuildSettings);
              auto* page = new ServerSettingsPage(settingsGuildFor(match.param(QStringLiteral("id"))),
                                                  signedIn.token(), appContainer());
              QObject::connect(page, &ServerSettingsPage::backRequested, page, back);
              return page;
            });
}

}  // namespace tavrune
