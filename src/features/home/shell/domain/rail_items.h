#pragma once

#include "core/app_kernel/ordered_map.h"
#include "features/community/guilds/domain/entities/guild.h"

#include <QList>
#include <QString>

namespace tavrune {

// The rail's guild entries: loose guilds first, then one group per folder
// name in the order the names first occur along the guild list. Folder
// entries of guilds the list does not hold are ignored.
struct RailFolder {
  QString name;  // empty for the loose guilds
  QList<Guild> guilds;
};
QList<RailFolder> railFolders(const QList<Guild>& guilds, const OrderedMap<QString>& folders);

// A guild's marks over the channels not at level "nothing".
struct GuildMarks {
  bool unread = false;
  int mentions = 0;
  bool muted = false;
};
GuildMarks guildMarks(const Guild& guild);

// The first character of the name as written, "?" for an empty name.
QString guildInitial(const QString& name);

}  // namespace tavrune
