#include "features/chat/chat/presentation/controllers/slash_guild_lookup.h"

#include "core/di/provider_container.h"
#include "features/admin/roles/presentation/controllers/roles_controller.h"
#include "features/admin/roles/roles_providers.h"
#include "features/chat/messages/domain/entities/chat_message.h"
#include "features/community/guilds/guilds_providers.h"
#include "features/community/guilds/presentation/controllers/guilds_controller.h"

namespace tavrune {

SlashController::GuildLookup slashGuildLookup(const QString& channelId) {
  SlashController::GuildLookup lookup;
  if (!hasAppContainer()) return lookup;
  auto guilds = appContainer().read(guildsControllerProvider);
  auto guildOf = [guilds, channelId]() -> std::optional<Guild> {
    for (const Guild& g : guilds->currentGuilds()) {
      for (const GuildChannel& c : g.channels()) {
        if (c.id() == channelId) return g;
      }
    }
    return std::nullopt;
  };
  lookup.guildId = [guildOf]() -> std::optional<QString> {
    const std::optional<Guild> g = guildOf();
    if (!g) return std::nullopt;
    return g->id();
  };
  lookup.channels = [guildOf] {
    QList<QPair<QString, QString>> out;
    if (const std::optional<Guild> g = guildOf()) {
      for (const GuildChannel& c : g->channels()) {
        if (c.kind() != QLatin1String("category")) out.append({c.id(), c.name()});
      }
    }
    return out;
  };
  lookup.members = [guilds](QString guildId) -> QCoro::Task<QStringList> {
    QCoro::Task<QList<QJsonObject>> fetching = guilds->getMembers(guildId);
    const QList<QJsonObject> members = co_await std::move(fetching);
    QStringList names;
    for (const QJsonObject& m : members) names.append(chat::textOf(m, QLatin1StringView("username")));
    co_return names;
  };
  auto roles = appContainer().read(rolesControllerProvider);
  lookup.roles = [roles](QString guildId) -> QCoro::Task<QList<QPair<QString, QString>>> {
    QCoro::Task<std::optional<QList<Role>>> fetching = roles->getRoles(guildId);
    const std::optional<QList<Role>> list = co_await std::move(fetching);
    QList<QPair<QString, QString>> out;
    for (const Role& r : list.value_or(QList<Role>{})) out.append({QString::number(r.id), r.name});
    co_return out;
  };
  return lookup;
}

}  // namespace tavrune
