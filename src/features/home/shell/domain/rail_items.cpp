#include "features/home/shell/domain/rail_items.h"

#include "core/app_kernel/app_settings.h"

#include <QTextBoundaryFinder>

namespace tavrune {

QList<RailFolder> railFolders(const QList<Guild>& guilds, const OrderedMap<QString>& folders) {
  RailFolder loose;
  QList<RailFolder> named;
  for (const Guild& g : guilds) {
    const QString name = folders.value(g.id(), QString());
    if (name.isEmpty()) {
      loose.guilds.append(g);
      continue;
    }
    auto it = std::find_if(named.begin(), named.end(), [&](const RailFolder& f) { return f.name == name; });
    if (it == named.end()) {
      named.append({name, {g}});
    } else {
      it->guilds.append(g);
    }
  }
  QList<RailFolder> out;
  if (!loose.guilds.isEmpty()) out.append(loose);
  out.append(named);
  return out;
}

GuildMarks guildMarks(const Guild& guild) {
  GuildMarks marks;
  marks.muted = AppSettings::isGuildMuted(guild.id());
  for (const GuildChannel& c : guild.channels()) {
    if (AppSettings::effectiveChannelLevel(c.id(), guild.id()) == QLatin1String("nothing")) continue;
    marks.unread = marks.unread || c.unread();
    marks.mentions += c.mentions();
  }
  return marks;
}

QString guildInitial(const QString& name) {
  if (name.isEmpty()) return QStringLiteral("?");
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
  const qsizetype end = finder.toNextBoundary();
  return name.left(end > 0 ? end : 1);
}

}  // namespace tavrune
