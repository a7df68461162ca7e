#pragma once

#include "core/app_kernel/ordered_map.h"
#include "features/community/guilds/domain/entities/guild.h"

#include <QList>
#include <QString>

namespace tavrune {

// One selectable row of a guild's context menu, in menu order.
struct GuildMenuRow {
  QString value;    // what the menu closes with
  QString textKey;
  QString glyph;
  bool danger = false;
  // "notif_level_" + the guild's effective level; only on "notif".
  QString subtitleKey;
};

// The rows for the guild, its folder name ("" for none) and its effective
// notification level. Owners get "delete" and never "leave"; everyone else
// the reverse.
QList<GuildMenuRow> guildMenuRows(const Guild& guild, const QString& folderName, const QString& notifLevel);

// Applies the folder dialog's answer: a name moves the guild into that
// folder, blanks take it out of any folder. Answers whether the map changed.
bool applyGuildFolder(OrderedMap<QString>& folders, const QString& guildId, const QString& answer);

// One row of the new-server template sheet; the empty value creates a guild
// without a template.
struct GuildTemplate {
  QString value;
  QString glyph;
  QString titleKey;
  QString descriptionKey;
};
const QList<GuildTemplate>& guildTemplates();

}  // namespace tavrune
