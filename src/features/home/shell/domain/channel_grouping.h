#pragma once

#include "features/community/guilds/domain/entities/guild_channel.h"

#include <QList>
#include <QString>

#include <functional>

namespace tavrune {

class OrderedSet;

// One row of the channel list: a category header or a channel.
struct ChannelRow {
  enum class Kind { Header, Channel };
  Kind kind = Kind::Channel;
  GuildChannel channel;
  bool collapsed = false;  // headers only
};

// The channel list in the service's order, nothing sorted: channels without
// a category first, then each category's header with its channels. Inside a
// collapsed category only the channels `keepWhenCollapsed` keeps are listed;
// a channel whose category is missing is not listed at all.
QList<ChannelRow> groupChannels(const QList<GuildChannel>& channels, const OrderedSet& collapsed,
                                const std::function<bool(const GuildChannel&)>& keepWhenCollapsed);

// What stays visible in a collapsed category, tested in this order: the open
// channel, the channel the user's voice connection is in, then an unread
// channel that is not muted.
struct KeepWhenCollapsed {
  QString selectedChannelId;
  QString voiceChannelId;
  QString guildId;
  bool operator()(const GuildChannel& channel) const;
};

// Adds the category to the collapsed set, or takes it out.
void toggleCategory(OrderedSet& collapsed, const QString& categoryId);

}  // namespace tavrune
