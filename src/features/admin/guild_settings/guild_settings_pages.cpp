#include "core/di/provider_container.h"
#include "core/router/feature_pages.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/audit_log_page.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/automod_page.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/bans_page.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/events_page.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/invites_page.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/roles_page.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/server_settings_page.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/webhooks_page.h"
#include "features/community/guilds/guilds_providers.h"
#include "features/community/guilds/presentation/controllers/guilds_controller.h"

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

// An administration list on a route of its own: a full page with its title
// bar, for the path's guild id (empty when the path has none).
template <typename ListPage>
void addAdminListRoute(const FeaturePages& pages, RouteId id) {
  pages.add(id, [back = pages.back(), standIn = pages.standIn(), id](const RouteMatch& match) -> QWidget* {
    if (!hasAppContainer()) return standIn(id);
    auto* page = new ListPage(match.param(QStringLiteral("id")), false, appContainer());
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
  addAdminListRoute<InvitesPage>(pages, RouteId::GuildInvites);
  addAdminListRoute<RolesPage>(pages, RouteId::GuildRoles);
  addAdminListRoute<AutomodPage>(pages, RouteId::GuildAutomod);
  addAdminListRoute<EventsPage>(pages, RouteId::GuildEvents);
  addAdminListRoute<WebhooksPage>(pages, RouteId::GuildWebhooks);
  addAdminListRoute<AuditLogPage>(pages, RouteId::GuildAudit);
  addAdminListRoute<BansPage>(pages, RouteId::GuildBans);
}

}  // namespace tavrune
