#include "core/di/provider_container.h"
#include "core/router/feature_pages.h"
#include "features/guild_settings/presentation/pages/guild_admin_pages/audit_log_page.h"
#include "features/guild_settings/presentation/pages/guild_admin_pages/bans_page.h"
#include "features/guild_settings/presentation/pages/guild_admin_pages/events_page.h"
#include "features/guild_settings/presentation/pages/guild_admin_pages/server_settings_page.h"
#include "features/guild_settings/presentation/pages/guild_admin_pages/webhooks_page.h"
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

// A guild's administration list as a page of its own ("/guild/:id/...").
template <typename Page>
void addAdminListRoute(const FeaturePages& pages, RouteId id) {
  pages.add(id, [id, back = pages.back(), standIn = pages.standIn()](const RouteMatch& match) -> QWidget* {
    if (!hasAppContainer()) return standIn(id);
    auto* page = new Page(match.param(QStringLiteral("id")), false, appContainer());
    QObject::connect(page, &AdminListPage::backRequested, page, back);
    return page;
  });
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
  addAdminListRoute<EventsPage>(pages, RouteId::GuildEvents);
  addAdminListRoute<WebhooksPage>(pages, RouteId::GuildWebhooks);
  addAdminListRoute<AuditLogPage>(pages, RouteId::GuildAudit);
  addAdminListRoute<BansPage>(pages, RouteId::GuildBans);
}

}  // namespace tavrune
