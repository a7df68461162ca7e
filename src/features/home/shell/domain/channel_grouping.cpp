/*
 * Turns the flat channel list into the rows to draw, and holds the rules for folding categories.
 * One pass sorts channels into buckets by parent id, a second writes the rows from them, so a
 * channel may come before its category in the input.
 */
#include "features/home/shell/domain/channel_grouping.h"

#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/ordered_map.h"

#include <QHash>

namespace tavrune {

QList<ChannelRow> groupChannels(const QList<GuildChannel>& channels, const OrderedSet& collapsed,
                                const std::function<bool(const GuildChannel&)>& keepWhenCollapsed) {
  // These pointers refer into `channels` and last only for this call; the rows hold copies. A
  // category's own parent id is never read, so categories do not nest.
  QList<const GuildChannel*> categories;
  QHash<QString, QList<const GuildChannel*>> buckets;
  for (const GuildChannel& c : channels) {
    if (c.kind() == QLatin1String("category")) {
      categories.append(&c);
    } else {
      buckets[c.parentId()].append(&c);
    }
  }
  QList<ChannelRow> rows;
  rows.reserve(channels.size());
  for (const GuildChannel* c : buckets.value(QString())) rows.append({ChannelRow::Kind::Channel, *c, false});
  for (const GuildChannel* category : categories) {
    const bool isCollapsed = collapsed.contains(category->id());
    rows.append({ChannelRow::Kind::Header, *category, isCollapsed});
    for (const GuildChannel* c : buckets.value(category->id())) {
      // Without a predicate a collapsed category shows its header alone.
      if (isCollapsed && !(keepWhenCollapsed && keepWhenCollapsed(*c))) continue;
      rows.append({ChannelRow::Kind::Channel, *c, false});
    }
  }
  return rows;
}

bool KeepWhenCollapsed::operator()(const GuildChannel& channel) const {
  // The empty test keeps "nothing selected" from matching a channel with an empty id.
  if (!selectedChannelId.isEmpty() && channel.id() == selectedChannelId) return true;
  if (!voiceChannelId.isEmpty() && channel.id() == voiceChannelId) return true;
  if (!channel.unread()) return false;
  return !AppSettings::isChannelMuted(channel.id(), guildId);
}

void toggleCategory(OrderedSet& collapsed, const QString& categoryId) {
  if (!collapsed.remove(categoryId)) collapsed.insert(categoryId);
}

}  // namespace tavrune
