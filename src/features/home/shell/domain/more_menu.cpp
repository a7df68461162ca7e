/*
 * Builds the entries of the "more" menu in display order: the hub, the open guild's pages if there
 * is one, the premium entry, then a fixed list. Only the guild and the premium flag change the
 * result. Entries with an empty route name no page to open, which leaves their value to tell them
 * apart.
 */
#include "features/home/shell/domain/more_menu.h"

namespace tavrune {

QList<MoreMenuEntry> moreMenuEntries(const std::optional<Guild>& guild, bool premium) {
  QList<MoreMenuEntry> out{{QStringLiteral("hub"), QStringLiteral("hub_title"), QStringLiteral("apps"),
                            QStringLiteral("/hub")}};
  // Without a guild this part is skipped and the menu has 21 entries; a guild the user cannot
  // manage adds 2, one they can manage adds 4.
  if (guild) {
    const QString id = guild->id();
    // The same pages are listed for members and managers, but the route differs: for id "7" it is
    // "/guildxp/7" or "/guildxp/7?manage=1".
    const QString manage = guild->canManage() ? QStringLiteral("?manage=1") : QString();
    if (guild->canManage()) {
      out.append({QStringLiteral("gsettings"), QStringLiteral("server_settings"), QStringLiteral("settings"),
                  QStringLiteral("/guild/") + id + QStringLiteral("/settings")});
      out.append({QStringLiteral("insights"), QStringLiteral("insights_title"), QStringLiteral("insights"),
                  QStringLiteral("/insights/") + id});
    }
    out.append({QStringLiteral("guildxp"), QStringLiteral("guild_xp_title"), QStringLiteral("military_tech"),
                QStringLiteral("/guildxp/") + id + manage});
    out.append({QStringLiteral("tournaments"), QStringLiteral("tournaments_title"), QStringLiteral("emoji_events"),
                QStringLiteral("/tournaments/") + id + manage});
  }
  // The value stays "premium" either way, so code that acts on it need not know which label was
  // shown; only the text and the star change.
  out.append({QStringLiteral("premium"), premium ? QStringLiteral("premium") : QStringLiteral("get_premium"),
              premium ? QStringLiteral("star") : QStringLiteral("star_border"), QString()});
  struct Fixed {
    const char* value;
    const char* key;
    const char* glyph;
    const char* route;
  };
  // Plain character pointers let the table be static data, with the strings made when the menu is
  // built. "guestgame" and "quick" carry an empty route on purpose, not a null one, so every field
  // can be converted the same way below.
  static const Fixed fixed[] = {
      {"store", "store_title", "storefront", "/store"},   {"wheel", "wheel_title", "attractions", "/wheel"},
      {"invite", "invite_title", "group_add", "/invite"}, {"season", "season_title", "card_membership", "/season"},
      {"quests", "quests_title", "task_alt", "/quests"},  {"wrapped", "wrapped_title", "auto_awesome", "/wrapped"},
      {"daily", "daily_word_title", "spellcheck", "/gunluk"}, {"puzzle", "puzzle_title", "grid_on", "/puzzle"},
      {"packs", "cp_title", "extension", "/packs"},       {"party", "pty_title", "groups", "/party"},
      {"guestgame", "gg_menu", "link", ""},               {"live", "live_title", "live_tv", "/live"},
      {"league", "lg_title", "military_tech", "/league"}, {"guildwar", "gw_title", "shield", "/guildwar"},
      {"replays", "rp_title", "replay", "/replays"},      {"gift", "gift_title", "card_giftcard", "/gift"},
      {"solo", "solo_title", "smart_toy", "/solo"},       {"quick", "quick_switch", "bolt", ""},
      {"mentions", "mentions_inbox", "alternate_email", "/mentions"},
  };
  for (const Fixed& f : fixed) {
    // The conversion reads Latin-1, so table entries should stay within ASCII; their order in the
    // table is their order in the menu.
    out.append({QString::fromLatin1(f.value), QString::fromLatin1(f.key), QString::fromLatin1(f.glyph),
                QString::fromLatin1(f.route)});
  }
  return out;
}

}  // namespace tavrune
