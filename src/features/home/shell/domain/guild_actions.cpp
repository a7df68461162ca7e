/*
 * Builds the guild strip's list of actions and works out how many of them fit as buttons. The two
 * are joined only by the list's length, which the caller passes on as the action count.
 */
#include "features/home/shell/domain/guild_actions.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

namespace tavrune {

QList<GuildAction> guildActionsFor(const Guild& g) {
  // Appended to the routes of the pages that take it; empty for everyone else, which leaves the
  // plain route.
  const QString manage = g.canManage() ? QStringLiteral("?manage=1") : QString();
  QList<GuildAction> out;
  out.append({QStringLiteral("event"), QStringLiteral("events"), QStringLiteral("/guild/") + g.id() + QStringLiteral("/events"),
              {}, false});
  out.append({QStringLiteral("rocket_launch"), g.boosted() ? QStringLiteral("unboost") : QStringLiteral("boost_srv"), {},
              QStringLiteral("boost"), g.boosted()});
  out.append({QStringLiteral("search"), QStringLiteral("search_server"), {}, QStringLiteral("search"), false});
  if (!g.isPublic()) out.append({QStringLiteral("person_add"), QStringLiteral("invite_code_l"), {}, QStringLiteral("invite"), false});
  out.append({QStringLiteral("military_tech"), QStringLiteral("guild_xp_title"), QStringLiteral("/guildxp/") + g.id() + manage, {},
              false});
  out.append({QStringLiteral("emoji_events"), QStringLiteral("tournaments_title"),
              QStringLiteral("/tournaments/") + g.id() + manage, {}, false});
  // The name is percent-encoded so that its own characters cannot end the parameter: "A & B"
  // becomes "A%20%26%20B". The encoded form is plain ASCII, so reading it as Latin-1 loses
  // nothing.
  out.append({QStringLiteral("shield"), QStringLiteral("gw_title"),
              QStringLiteral("/guildwar?rep=") + g.id() + QStringLiteral("&name=") +
                  QString::fromLatin1(QUrl::toPercentEncoding(g.name())),
              {}, false});
  if (g.canManage()) {
    out.append({QStringLiteral("insights"), QStringLiteral("insights_title"), QStringLiteral("/insights/") + g.id(), {}, false});
    out.append({QStringLiteral("settings"), QStringLiteral("server_settings"),
                QStringLiteral("/guild/") + g.id() + QStringLiteral("/settings"), {}, false});
  }
  return out;
}

StripFit fitGuildStrip(double width, int actionCount) {
  // Each slot is 40 wide. With 8 actions, 320 holds them all; 250 gives 6 slots, so 5 buttons and
  // "more". Below 40 no button is left, but "more" is still reported.
  const int slotCount = std::clamp(static_cast<int>(std::floor(width / 40.0)), 0, actionCount);
  if (slotCount == actionCount) return {actionCount, false};
  return {std::max(slotCount - 1, 0), true};
}

}  // namespace tavrune
