// Every route of the route table the demo stand-in can fill, in the dark and
// light looks and in Arabic, at the smallest window and a wide one. Split
// into groups so the suite's jobs share the work.
#include "census/census_run.h"

using tavrune::journeys::JourneyClient;

using tavrune::census::Census;
using tavrune::census::CensusPage;
using tavrune::census::runCensus;

namespace {

// These fixtures add nothing to Census. Being separate types, they give each group its own suite
// name, so a test filter such as CensusHomePages.* runs one group alone, and the tests below can
// share one test name.
class CensusHomePages : public Census {};
class CensusSocialPages : public Census {};
class CensusAccountPages : public Census {};
class CensusStorePages : public Census {};
class CensusGamePages : public Census {};
class CensusHubPages : public Census {};
class CensusAdminPages : public Census {};
class CensusServerPages : public Census {};
class CensusLivePages : public Census {};

}  // namespace

// Three entries are plain locations and two also carry a step to run once the page is shown. With
// three looks and two sizes the five entries make 30 visits, and the steps run again in each look,
// so they find widgets by object name rather than by translated text.
TEST_F(CensusHomePages, EveryPageInEveryLook) {
  if (stopped()) return;
  runCensus(client, {
                        {"home", "/"},
                        {"guild", "/channels/g-demo"},
                        {"channel", "/channels/g-demo/c-general"},
                        {"guild menu", "/channels/g-demo",
                         [] {
                           // The narrow frame keeps the rail in its drawer.
                           if (!JourneyClient::find(QStringLiteral("rail_guild_g-demo"))) {
                             // The drawer is opened because the lookup failed, not because of the
                             // window's size, so one step serves both 820x560 and 1400x900.
                             JourneyClient::clickOn(QStringLiteral("drawer_button"));
                           }
                           JourneyClient::clickOn(QStringLiteral("rail_guild_g-demo"), Qt::RightButton);
                         }},
                        {"status picker", "/channels/g-demo",
                         [] {
                           // The narrow frame keeps the user bar in its drawer.
                           if (!JourneyClient::find(QStringLiteral("user_avatar"))) {
                             JourneyClient::clickOn(QStringLiteral("drawer_button"));
                           }
                           // The last field, status_picker, backs this click: runCensus waits for
                           // that widget and adds an "absent" finding if it never comes. The empty
                           // braces between them only hold the place of `close`.
                           JourneyClient::clickOn(QStringLiteral("user_avatar"));
                         },
                         {},
                         QStringLiteral("status_picker")},
                    });
}

// Entries with just a name and a location leave `open`, `close` and `shows` empty, so a visit is
// going there, settling and inspecting.
TEST_F(CensusSocialPages, EveryPageInEveryLook) {
  if (stopped()) return;
  runCensus(client, {
                        {"notifications", "/notifications"},
                        {"friends", "/friends"},
                        {"dm inbox", "/dms"},
                        {"dm", "/dm/ayse"},
                        {"saved", "/saved"},
                        {"reminders", "/reminders"},
                        {"mentions", "/mentions"},
                    });
}

// The last two locations use /channel with the channel's id alone, unlike the home group's
// /channels, which takes the guild's id first.
TEST_F(CensusAccountPages, EveryPageInEveryLook) {
  if (stopped()) return;
  runCensus(client, {
                        {"discover", "/discover"},
                        {"settings", "/settings"},
                        {"privacy", "/privacy"},
                        {"terms", "/terms"},
                        {"text channel", "/channel/c-general"},
                        {"threads", "/channel/c-general/threads"},
                    });
}

TEST_F(CensusStorePages, EveryPageInEveryLook) {
  if (stopped()) return;
  // The first string only labels a table row: a finding on /invite is listed under "referrals |
  // 820x560 | dark".
  runCensus(client, {
                        {"premium", "/premium"},
                        {"store", "/store"},
                        {"quests", "/quests"},
                        {"season", "/season"},
                        {"gift", "/gift"},
                        {"wheel", "/wheel"},
                        {"referrals", "/invite"},
                        {"wrapped", "/wrapped"},
                    });
}

TEST_F(CensusGamePages, EveryPageInEveryLook) {
  if (stopped()) return;
  runCensus(client, {
                        {"leaderboard", "/leaderboard"},
                        {"achievements", "/achievements"},
                        {"puzzle", "/puzzle"},
                        {"packs", "/packs"},
                        {"party", "/party"},
                        {"live matches", "/live"},
                        {"league", "/league"},
                        {"solo", "/solo"},
                        {"solo tic-tac-toe", "/solo",
                         [] {
                           JourneyClient::clickOn(QStringLiteral("solo_card_tictactoe"));
                           // The game plays over the whole window. This is the last entry, so
                           // without closeGames() in runCensus it would still lie over the
                           // leaderboard when the list begins again at the next size.
                           JourneyClient::clickOn(QStringLiteral("solo_level_2"));
                         }},
                    });
}

// The tournaments location carries no manage=1 query here; the suite that opens the new tournament
// form adds it.
TEST_F(CensusHubPages, EveryPageInEveryLook) {
  if (stopped()) return;
  runCensus(client, {
                        {"replays", "/replays"},
                        {"hub", "/hub"},
                        {"play", "/play"},
                        {"daily word", "/gunluk"},
                        {"guild war", "/guildwar"},
                        {"guild xp", "/guildxp/g-demo"},
                        {"tournaments", "/tournaments/g-demo"},
                    });
}

// The routes under /guild/g-demo are divided between this suite and CensusServerPages, each with
// five pages and so 30 visits.
TEST_F(CensusAdminPages, EveryPageInEveryLook) {
  if (stopped()) return;
  runCensus(client, {
                        {"insights", "/insights/g-demo"},
                        {"invites", "/guild/g-demo/invites"},
                        {"automod", "/guild/g-demo/automod"},
                        {"events", "/guild/g-demo/events"},
                        {"audit", "/guild/g-demo/audit"},
                    });
}

TEST_F(CensusServerPages, EveryPageInEveryLook) {
  if (stopped()) return;
  runCensus(client, {
                        {"bans", "/guild/g-demo/bans"},
                        {"bots", "/guild/g-demo/bots"},
                        {"webhooks", "/guild/g-demo/webhooks"},
                        {"roles", "/guild/g-demo/roles"},
                        {"server settings", "/guild/g-demo/settings"},
                    });
}

TEST_F(CensusLivePages, EveryPageInEveryLook) {
  if (stopped()) return;
  // Listing /developer twice inspects the page bare first, then with the dialog its button opens;
  // the router is sent there again before the click.
  runCensus(client, {
                        {"broadcaster", "/live/me"},
                        {"encoder", "/live/obs"},
                        {"watch", "/watch/ayse"},
                        {"vods", "/vods/ayse"},
                        {"developer", "/developer"},
                        {"new application dialog", "/developer",
                         [] { JourneyClient::clickOn(QStringLiteral("portal_new_app")); }},
                        {"assistant", "/ai"},
                    });
}
