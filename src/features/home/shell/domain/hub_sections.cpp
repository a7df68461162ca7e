/*
 * Holds the hub page's content as one fixed table, from which callers read the sections and tiles
 * in the order written. Most tiles lead to a route and come from a small helper; the one that
 * starts an action instead is written out in full.
 */
#include "features/home/shell/domain/hub_sections.h"

namespace tavrune {

namespace {

// Leaves the action empty, so a tile made here can only be a route. The arguments are read as
// Latin-1, which suits these ASCII names but would garble text outside that range.
HubItem hubRoute(const char* glyph, const char* labelKey, const char* route) {
  return {QString::fromLatin1(glyph), QString::fromLatin1(labelKey), QString::fromLatin1(route), {}};
}

}  // namespace

const QList<HubSection>& hubSections() {
  // Filled once, on the first call, and shared by all callers afterwards; moving an entry moves
  // its tile.
  static const QList<HubSection> sections{
      {QStringLiteral("hub_play"),
       {hubRoute("public", "hub_online", "/play"),
        {QStringLiteral("link"), QStringLiteral("gg_menu"), {}, QStringLiteral("guestgame")},
        hubRoute("groups", "pty_title", "/party"), hubRoute("live_tv", "live_title", "/live"),
        hubRoute("smart_toy", "solo_title", "/solo"), hubRoute("abc", "daily_word_title", "/gunluk"),
        hubRoute("grid_view", "puzzle_title", "/puzzle"), hubRoute("extension", "cp_title", "/packs"),
        hubRoute("replay", "rp_title", "/replays")}},
      {QStringLiteral("hub_compete"),
       {hubRoute("military_tech", "lg_title", "/league"), hubRoute("shield", "gw_title", "/guildwar"),
        hubRoute("leaderboard", "leaderboard_title", "/leaderboard"),
        hubRoute("emoji_events", "achievements_title", "/achievements")}},
      {QStringLiteral("hub_rewards"),
       {hubRoute("auto_awesome", "ai_title", "/ai"), hubRoute("casino", "wheel_title", "/wheel"),
        hubRoute("checklist", "quests_title", "/quests"), hubRoute("workspace_premium", "season_title", "/season"),
        hubRoute("storefront", "store_title", "/store"), hubRoute("card_giftcard", "gift_title", "/gift"),
        hubRoute("star", "hub_premium", "/premium"), hubRoute("person_add", "invite_title", "/invite"),
        hubRoute("auto_awesome", "wrapped_title", "/wrapped")}},
  };
  return sections;
}

}  // namespace tavrune
