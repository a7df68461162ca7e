/*
 * Holds the client's URL patterns and finds the one a path belongs to, with the values of its
 * parameters. The table is built once, on first use, and each lookup scans it from the top.
 * matchPath cuts the path and the patterns into segments with the same helper and compares them
 * position by position. A match carries a pointer to its row, which stays valid because the table
 * lives as long as the process and is handed out only as const.
 */
#include "core/router/route_table.h"

#include <QStringList>
#include <QUrl>

#include <stdexcept>

namespace tavrune {

namespace {

QList<RouteDef> buildTable() {
  using R = RouteId;
  const auto page = [](R id, const char* pattern) { return RouteDef{id, QString::fromLatin1(pattern)}; };
  // Shell rows set both flags, inShell and noTransition; page rows leave both false.
  const auto shell = [](R id, const char* pattern) { return RouteDef{id, QString::fromLatin1(pattern), true, true}; };
  return {
      RouteDef{R::Splash, QStringLiteral("/splash"), false, true},
      RouteDef{R::Login, QStringLiteral("/login"), false, true},
      shell(R::Home, "/"),
      shell(R::GuildHome, "/channels/:guildId"),
      shell(R::ChannelPane, "/channels/:guildId/:channelId"),
      page(R::Notifications, "/notifications"),
      page(R::Friends, "/friends"),
      page(R::DmInbox, "/dms"),
      page(R::Legal, "/legal/:kind"),
      page(R::Privacy, "/privacy"),
      page(R::Terms, "/terms"),
      page(R::DailyWord, "/gunluk"),
      page(R::GuestMeeting, "/j/:code"),
      page(R::GuestGame, "/g/:code"),
      page(R::InviteAccept, "/invite/:code"),
      page(R::Settings, "/settings"),
      page(R::Dm, "/dm/:peer"),
      page(R::SavedMessages, "/saved"),
      page(R::Reminders, "/reminders"),
      page(R::Mentions, "/mentions"),
      page(R::Discover, "/discover"),
      page(R::Premium, "/premium"),
      page(R::Store, "/store"),
      page(R::Quests, "/quests"),
      page(R::Insights, "/insights/:guildId"),
      page(R::Leaderboard, "/leaderboard"),
      page(R::Achievements, "/achievements"),
      page(R::SeasonPass, "/season"),
      page(R::DailyPuzzle, "/puzzle"),
      page(R::ContentPacks, "/packs"),
      page(R::Party, "/party"),
      page(R::LiveMatches, "/live"),
      page(R::League, "/league"),
      page(R::SoloHub, "/solo"),
      page(R::GuildWar, "/guildwar"),
      page(R::Replays, "/replays"),
      page(R::Gift, "/gift"),
      page(R::Hub, "/hub"),
      page(R::Ai, "/ai"),
      page(R::GuildXp, "/guildxp/:guildId"),
      page(R::Tournaments, "/tournaments/:guildId"),
      page(R::Wheel, "/wheel"),
      page(R::Referrals, "/invite"),
      page(R::Matchmaking, "/play"),
      page(R::Wrapped, "/wrapped"),
      page(R::Broadcaster, "/live/me"),
      page(R::ObsBroadcast, "/live/obs"),
      page(R::Watch, "/watch/:streamer"),
      page(R::Vods, "/vods/:streamer"),
      page(R::DeveloperPortal, "/developer"),
      page(R::AddBotLanding, "/add-bot/:bot"),
      page(R::ThreadView, "/thread/:id"),
      page(R::Threads, "/channel/:channelId/threads"),
      page(R::TextChannel, "/channel/:channelId"),
      page(R::GroupDm, "/group/:id"),
      page(R::Call, "/call"),
      page(R::GuildInvites, "/guild/:id/invites"),
      page(R::GuildAutomod, "/guild/:id/automod"),
      page(R::GuildEvents, "/guild/:id/events"),
      page(R::GuildAudit, "/guild/:id/audit"),
      page(R::GuildBans, "/guild/:id/bans"),
      page(R::GuildBots, "/guild/:id/bots"),
      page(R::GuildWebhooks, "/guild/:id/webhooks"),
      page(R::GuildRoles, "/guild/:id/roles"),
      page(R::GuildSettings, "/guild/:id/settings"),
      page(R::VoiceRoom, "/voice/:channelId"),
      page(R::Meeting, "/meeting/:code"),
  };
}

// "/a/b" gives two segments and "/" none. A trailing slash counts: "/friends/" gives "friends" and
// an empty segment, so it does not match "/friends". The path must start with "/", or its first
// real segment would be dropped.
QStringList segments(const QString& path) {
  QStringList parts = path.split(QLatin1Char('/'));
  parts.removeFirst();  // before the leading "/"
  if (parts.size() == 1 && parts.first().isEmpty()) parts.clear();  // "/"
  return parts;
}

}  // namespace

const QList<RouteDef>& routeTable() {
  static const QList<RouteDef> table = buildTable();
  return table;
}

// Throws when an id has no row, so a RouteId looked up here needs one in the table.
const RouteDef& routeDef(RouteId id) {
  for (const RouteDef& def : routeTable()) {
    if (def.id == id) return def;
  }
  throw std::logic_error("routeDef: unknown route id");
}

QString routeIdName(RouteId id) { return routeDef(id).pattern; }

std::optional<PathMatch> matchPath(const QString& path) {
  if (!path.startsWith(QLatin1Char('/'))) return std::nullopt;
  // Split the encoded path, so an encoded "/" stays inside its segment.
  const QStringList given = segments(path);
  std::optional<PathMatch> best;
  // Below zero, so that "/", which matches with no literal at all, still beats having no match.
  int bestLiterals = -1;
  for (const RouteDef& def : routeTable()) {
    const QStringList wanted = segments(def.pattern);
    if (wanted.size() != given.size()) continue;
    PathMatch candidate{&def, {}};
    int literals = 0;
    bool ok = true;
    for (qsizetype i = 0; ok && i < wanted.size(); ++i) {
      const QString& w = wanted[i];
      if (w.startsWith(QLatin1Char(':'))) {
        // Decoded only after the split: "a%2Fb" arrives as one value, "a/b". The test below sees
        // the decoded text, so "%2E%2E" is refused like "..".
        const QString value = QUrl::fromPercentEncoding(given[i].toUtf8());
        ok = !value.isEmpty() && value != QLatin1String(".") && value != QLatin1String("..");
        if (ok) candidate.params.insert(w.mid(1), value);
      } else {
        // Literals are compared undecoded and by case, so "/Friends" finds no row.
        ok = w == given[i];
        ++literals;
      }
    }
    // Strictly more literals are needed, so a tie stays with the earlier row. For "/live/me" the
    // literal row counts 2 and would beat a "/live/:x" row, which counts 1, wherever each stood in
    // the table.
    if (ok && literals > bestLiterals) {
      best = std::move(candidate);
      bestLiterals = literals;
    }
  }
  return best;
}

// The code is inserted as it is and must already be fit for one path segment.
QString meetingLocation(const QString& code) { return QStringLiteral("/meeting/") + code; }

}  // namespace tavrune
