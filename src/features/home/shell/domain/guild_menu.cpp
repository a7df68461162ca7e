/*
 * Supplies the data behind the guild menus: the context menu's rows, the effect of the folder
 * dialog on the folder map, and the templates for a new server. The folder name decides whether
 * the row for leaving a folder appears, and the role decides between the closing rows.
 */
#include "features/home/shell/domain/guild_menu.h"

namespace tavrune {

QList<GuildMenuRow> guildMenuRows(const Guild& guild, const QString& folderName, const QString& notifLevel) {
  QList<GuildMenuRow> rows;
  // The level becomes part of a text key, so each level passed in needs a matching "notif_level_"
  // text.
  rows.append({QStringLiteral("notif"), QStringLiteral("notif_settings"), QStringLiteral("notifications"), false,
               QStringLiteral("notif_level_") + notifLevel});
  rows.append({QStringLiteral("read"), QStringLiteral("mark_all_read"), QStringLiteral("done_all"), false, {}});
  rows.append({QStringLiteral("folder"), QStringLiteral("move_folder"), QStringLiteral("folder"), false, {}});
  if (!folderName.isEmpty()) {
    rows.append({QStringLiteral("unfolder"), QStringLiteral("rm_folder"), QStringLiteral("folder_off"), false, {}});
  }
  // Admins are not owners: they leave like members do.
  if (guild.myRole() != QLatin1String("owner")) {
    rows.append({QStringLiteral("leave"), QStringLiteral("leave_srv"), QStringLiteral("logout"), true, {}});
  }
  if (guild.isOwner()) {
    rows.append({QStringLiteral("delete"), QStringLiteral("del_srv"), QStringLiteral("delete"), true, {}});
  }
  return rows;
}

// Edits the caller's map in place and sends nothing. For a guild in "Work", the answer " Work "
// changes nothing and gives false, "Play" replaces the name and gives true, and blanks give true
// only if there was an entry to remove.
bool applyGuildFolder(OrderedMap<QString>& folders, const QString& guildId, const QString& answer) {
  const QString name = answer.trimmed();
  if (name.isEmpty()) return folders.remove(guildId);
  // The default for a guild without a folder is the empty string, which cannot equal `name`, as
  // blanks were handled above.
  if (folders.value(guildId, QString()) == name) return false;
  folders.insert(guildId, name);
  return true;
}

const QList<GuildTemplate>& guildTemplates() {
  // Built on the first call and kept for the life of the program, so callers may hold the
  // reference.
  static const QList<GuildTemplate> templates{
      {QStringLiteral("community"), QStringLiteral("groups"), QStringLiteral("srv_tmpl_community"),
       QStringLiteral("srv_tmpl_community_d")},
      {QStringLiteral("gaming"), QStringLiteral("sports_esports"), QStringLiteral("srv_tmpl_gaming"),
       QStringLiteral("srv_tmpl_gaming_d")},
      {QStringLiteral("friends"), QStringLiteral("favorite"), QStringLiteral("srv_tmpl_friends"),
       QStringLiteral("srv_tmpl_friends_d")},
      {QString(), QStringLiteral("tag"), QStringLiteral("srv_tmpl_empty"), QStringLiteral("srv_tmpl_empty_d")},
  };
  return templates;
}

}  // namespace tavrune
