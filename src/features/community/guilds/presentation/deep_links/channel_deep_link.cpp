/*
 * Turns an in-app channel link into a router location. The text is parsed into a channel id and an
 * optional message id, the loaded guilds are searched for the channel's owner, and the router is
 * sent to a location that also names that guild. The link itself carries no guild id, so opening
 * one depends on the guild list held by the guilds controller.
 */
#include "features/community/guilds/presentation/deep_links/channel_deep_link.h"

#include "core/di/provider_container.h"
#include "core/router/router.h"
#include "features/community/guilds/guilds_providers.h"
#include "features/community/guilds/presentation/controllers/guilds_controller.h"

#include <QUrlQuery>

namespace tavrune {

std::optional<ChannelDeepLink> parseChannelDeepLink(const QString& link) {
  if (!link.startsWith(QLatin1String("/channels/"))) return std::nullopt;
  // Empty parts are dropped, so "/channels/7/42" gives "channels", "7", "42", and a bare
  // "/channels/" gives one part and is refused below.
  const QStringList parts = link.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (parts.size() < 2) return std::nullopt;
  ChannelDeepLink out{parts[1], std::nullopt};
  if (parts.size() >= 3) {
    bool ok = false;
    const qint64 id = parts[2].toLongLong(&ok);
    // An unreadable message part still opens the channel: "/channels/7/abc" keeps channel "7"
    // without a message.
    if (ok) out.messageId = id;
  }
  return out;
}

QString channelLocation(const Guild& guild, const ChannelDeepLink& link) {
  QString location = QStringLiteral("/channels/") + guild.id() + QLatin1Char('/') + link.channelId;
  if (link.messageId) {
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("msg"), QString::number(*link.messageId));
    location += QLatin1Char('?') + query.query(QUrl::FullyEncoded);
  }
  return location;
}

bool openChannelDeepLink(const QString& link) { return openChannelDeepLink(link, appContainer(), appRouter()); }

bool openChannelDeepLink(const QString& link, ProviderContainer& container, Router& router) {
  const auto parsed = parseChannelDeepLink(link);
  if (!parsed) return false;
  // A list that is still loading reads as empty here, so the result is false and nothing waits for
  // the load.
  const QList<Guild> guilds = container.read(guildsControllerProvider)->currentGuilds();
  for (const Guild& guild : guilds) {
    for (const GuildChannel& channel : guild.channels()) {
      if (channel.id() != parsed->channelId) continue;
      router.go(channelLocation(guild, *parsed));
      return true;
    }
  }
  return false;
}

}  // namespace tavrune
