#pragma once

#include "features/community/guilds/domain/entities/guild.h"

#include <QList>
#include <QString>

namespace tavrune {

struct SwitcherEntry {
  GuildChannel channel;
  QString guildId;
  QString guildName;
};

inline constexpr int kSwitcherMaxRows = 30;

// Every channel but categories, guild by guild, in list order.
QList<SwitcherEntry> switcherEntries(const QList<Guild>& guilds);
// The first 30 entries whose "channel guild" text holds the filter, letter
// case ignored; an empty filter matches everything.
QList<SwitcherEntry> filterSwitcher(const QList<SwitcherEntry>& entries, const QString& filter);

}  // namespace tavrune
