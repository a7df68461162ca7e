#include "features/home/shell/domain/quick_switch_filter.h"

namespace tavrune {

QList<SwitcherEntry> switcherEntries(const QList<Guild>& guilds) {
  QList<SwitcherEntry> out;
  for (const Guild& g : guilds) {
    for (const GuildChannel& c : g.channels()) {
      if (c.kind() != QLatin1String("category")) out.append({c, g.id(), g.name()});
    }
  }
  return out;
}

QList<SwitcherEntry> filterSwitcher(const QList<SwitcherEntry>& entries, const QString& filter) {
  const QString needle = filter.toLower();
  QList<SwitcherEntry> out;
  for (const SwitcherEntry& e : entries) {
    if (out.size() >= kSwitcherMaxRows) break;
    if (needle.isEmpty() || (e.channel.name() + QLatin1Char(' ') + e.guildName).toLower().contains(needle)) {
      out.append(e);
    }
  }
  return out;
}

}  // namespace tavrune
