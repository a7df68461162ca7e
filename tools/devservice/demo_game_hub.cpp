// The game hub's reads, all computed from the games the stand-in's rooms
// finished (DemoGameResults), so a game just played shows at once:
// "/games/stats" (one user's record per game), "/games/leaderboard" (one
// game's ranking), "/achievements" (the caller's progress), "/leagues" (the
// caller's weekly league) and "/matchmaking/live" (the match rooms in play).
#include "demo_data.h"
#include "demo_game_results.h"
#include "demo_games.h"
#include "demo_world.h"
#include "support/board_room_rules.h"

#include <QJsonArray>
#include <QMap>

#include <algorithm>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::FakeService;
using testing::RecordedRequest;

// The games the hub rates, in the order its lists show them.
const char* const kRatedGameKeys[] = {"chess", "checkers", "backgammon", "battleship",
                                      "pool",  "headball", "connect4",   "tictactoe"};

constexpr int kStartRating = 1000;
constexpr int kRatingStep = 16;

// One player's record in one game.
struct DemoGameRecord {
  int wins = 0;
  int losses = 0;
  int draws = 0;
  int streak = 0;      // wins in a row up to the latest game
  int bestStreak = 0;
  int played() const { return wins + losses + draws; }
  // Each win above the losses is worth one step: 7 wins and 3 losses give 1000 + 16 * 4 = 1064.
  // Draws leave the rating alone. It stops at 0, which 63 more losses than wins reach, since 1000
  // - 1008 is negative.
  int rating() const { return std::max(0, kStartRating + kRatingStep * (wins - losses)); }
};

// Adds one game to the record. Results must come in the order they ended, or the streaks are
// wrong: win, win, loss, win leaves a streak of 1 and a best of 2. A winner other than `player`
// counts as a loss, so callers pass only games the player sat in.
void countDemoResult(DemoGameRecord& record, const DemoGameResult& result, const QString& player) {
  if (result.winner.isEmpty()) {
    ++record.draws;
    // A draw ends a run of wins just as a loss does, though it costs no rating.
    record.streak = 0;
  } else if (result.winner.compare(player, Qt::CaseInsensitive) == 0) {
    ++record.wins;
    // The streak is raised first and then compared, so the best streak includes the game being
    // counted.
    record.bestStreak = std::max(record.bestStreak, ++record.streak);
  } else {
    ++record.losses;
    record.streak = 0;
  }
}

bool demoResultHas(const DemoGameResult& result, const QString& player) {
  return result.players.contains(player, Qt::CaseInsensitive);
}

// Every player's record in `game` (all games when empty), by the name the
// room spelt first.
QMap<QString, DemoGameRecord> demoRecordsOf(const QList<DemoGameResult>& results, const QString& game) {
  // Records are kept under the spelling shown to users, and the second map finds that spelling
  // from the lower-cased name. Without it "Ada" and "ada" would become two players.
  QMap<QString, DemoGameRecord> records;
  QMap<QString, QString> spelling;  // lower-cased -> first spelling
  for (const DemoGameResult& result : results) {
    if (!game.isEmpty() && result.game != game) continue;
    for (const QString& player : result.players) {
      // For a name not met before, the default is the name as spelt here. After "Ada", a later
      // "ada" yields "Ada" again, so the insert that follows writes back the same value.
      const QString key = spelling.value(player.toLower(), player);
      spelling.insert(player.toLower(), key);
      // records[key] starts a new player with a record of zeros. The result is compared with this
      // game's own spelling, which works because countDemoResult ignores case.
      countDemoResult(records[key], result, player);
    }
  }
  return records;
}

// One player's record, read from the results in order. With an empty `game` all games run
// together, so a streak can span them: a chess win followed by a pool win is a streak of 2, and a
// loss in either ends it.
DemoGameRecord demoRecordOf(const QList<DemoGameResult>& results, const QString& player, const QString& game = {}) {
  DemoGameRecord record;
  for (const DemoGameResult& result : results) {
    if ((game.isEmpty() || result.game == game) && demoResultHas(result, player)) countDemoResult(record, result, player);
  }
  return record;
}

// Rows follow the order of kRatedGameKeys, not the order of play. Games the user has not finished
// are left out, so a new user gets an empty list.
QJsonArray demoStatsRows(const QList<DemoGameResult>& results, const QString& user) {
  QJsonArray rows;
  for (const char* key : kRatedGameKeys) {
    const QString game = QString::fromLatin1(key);
    const DemoGameRecord record = demoRecordOf(results, user, game);
    if (record.played() == 0) continue;
    rows.append(QJsonObject{{"game", game},
                            {"wins", record.wins},
                            {"losses", record.losses},
                            {"rating", record.rating()},
                            {"streak", record.streak}});
  }
  return rows;
}

// Ranks every player with a result in `game`. An empty name makes demoRecordsOf take all games,
// which gives one ranking over all of them.
QJsonArray demoLeaderboardRows(const QList<DemoGameResult>& results, const QString& game) {
  const QMap<QString, DemoGameRecord> records = demoRecordsOf(results, game);
  QStringList names = records.keys();
  // Higher rating first, then more wins: 3 wins and 1 loss rate 1032, as do 2 wins and none lost,
  // and the three wins go ahead. Players equal in both stay in the map's key order because the
  // sort is stable.
  std::stable_sort(names.begin(), names.end(), [&records](const QString& a, const QString& b) {
    const DemoGameRecord& ra = records[a];
    const DemoGameRecord& rb = records[b];
    if (ra.rating() != rb.rating()) return ra.rating() > rb.rating();
    return ra.wins > rb.wins;
  });
  QJsonArray rows;
  for (const QString& name : names) {
    const DemoGameRecord& r = records[name];
    rows.append(QJsonObject{{"username", name}, {"wins", r.wins}, {"played", r.played()}, {"rating", r.rating()}});
  }
  return rows;
}

// A goal measured on a player's record over all games. `progress` is a plain function pointer, so
// the lambdas in the table cannot capture anything. A reward of 0 means the reply carries no
// rewardCoins at all.
struct DemoAchievement {
  const char* key;
  const char* icon;
  int threshold;
  int rewardCoins;
  int (*progress)(const DemoGameRecord& all);
};

// The streak goal reads the best streak and not the current one, so it stays earned after a loss.
// Wins, games played and best streak never fall as results are added, so neither does progress.
const DemoAchievement kDemoAchievements[] = {
    {"ach_first_win", "🏆", 1, 50, [](const DemoGameRecord& r) { return r.wins; }},
    {"ach_five_games", "🎮", 5, 0, [](const DemoGameRecord& r) { return r.played(); }},
    {"ach_streak3", "🔥", 3, 100, [](const DemoGameRecord& r) { return r.bestStreak; }},
    {"ach_ten_wins", "🎖️", 10, 200, [](const DemoGameRecord& r) { return r.wins; }},
};

QJsonArray demoAchievementsOf(const QList<DemoGameResult>& results, const QString& user) {
  const DemoGameRecord all = demoRecordOf(results, user);
  QJsonArray out;
  for (const DemoAchievement& a : kDemoAchievements) {
    // Capped so that progress never passes the goal: 7 games played show as 5 of 5. `earned`
    // therefore turns true exactly when the cap is reached.
    const int progress = std::min(a.threshold, a.progress(all));
    QJsonObject item{{"id", a.key},
                     {"icon", QString::fromUtf8(a.icon)},
                     {"title", a.key},
                     {"description", QString::fromLatin1(a.key) + QStringLiteral("_d")},
                     {"progress", progress},
                     {"threshold", a.threshold},
                     {"earned", progress >= a.threshold}};
    if (a.rewardCoins > 0) item.insert("rewardCoins", a.rewardCoins);
    out.append(item);
  }
  return out;
}

// The made-up players who share every account's league, with their points.
struct DemoLeagueRival {
  const char* name;
  int points;
};
const DemoLeagueRival kLeagueRivals[] = {{"ayla", 15}, {"mert", 9}, {"selin", 6}, {"kaan", 3}, {"deniz", 0}};
const char* const kTierNames[] = {"bronze", "silver", "gold", "platinum", "diamond"};
constexpr int kWinsPerTier = 5;
constexpr int kLeaguePromote = 2;
constexpr int kLeagueRelegate = 2;

// Three points for a win, one for a draw and none for a loss: 2 wins, 1 draw and 4 losses make 7.
int leaguePoints(const DemoGameRecord& record) { return 3 * record.wins + record.draws; }

QJsonObject demoLeagueOf(const QList<DemoGameResult>& results, const QString& me) {
  struct Standing {
    QString name;
    int points;
    bool me;
  };
  QList<Standing> standings;
  // The caller goes in first because the stable sort below keeps this order among equals. With 9
  // points the caller ranks second, ahead of "mert" with the same 9 and behind "ayla" with 15.
  standings.append({me, leaguePoints(demoRecordOf(results, me)), true});
  for (const DemoLeagueRival& rival : kLeagueRivals) standings.append({QString::fromLatin1(rival.name), rival.points, false});
  // Whoever the caller has played shares the league too.
  const QMap<QString, DemoGameRecord> everyone = demoRecordsOf(results, {});
  for (auto it = everyone.cbegin(); it != everyone.cend(); ++it) {
    // The records also contain the caller, perhaps in another spelling, who already has a row from
    // above.
    if (it.key().compare(me, Qt::CaseInsensitive) == 0) continue;
    standings.append({it.key(), leaguePoints(it.value()), false});
  }
  std::stable_sort(standings.begin(), standings.end(),
                   [](const Standing& a, const Standing& b) { return a.points > b.points; });
  QJsonArray rows;
  // The rank is the place in the sorted list, so players with equal points still get different
  // ranks.
  for (int i = 0; i < standings.size(); ++i) {
    const Standing& s = standings.at(i);
    rows.append(QJsonObject{{"rank", i + 1}, {"name", s.name}, {"points", s.points}, {"me", s.me}});
  }
  // Every five wins over all games raise the tier by one: 4 wins give 0, "bronze", and 12 give 2,
  // "gold". From 20 wins on it stays at 4, the last index of kTierNames; a change to that list
  // must change this cap too.
  const int tier = std::min(4, demoRecordOf(results, me).wins / kWinsPerTier);
  return QJsonObject{{"tier", tier},
                     {"tierName", QString::fromLatin1(kTierNames[tier])},
                     {"standings", rows},
                     {"promote", kLeaguePromote},
                     {"relegate", kLeagueRelegate}};
}

// A room in play: two seats taken and, for a board game, its game running.
bool demoRoomInPlay(const testing::GameRules& rules) {
  if (rules.players().size() < 2) return false;
  const auto* board = dynamic_cast<const testing::BoardRoomRules*>(&rules);
  // Rules that are not a board game make the cast null and count as in play once two players sit.
  // A board room counts only in the phases "play" and "place", so a finished game drops out of the
  // list.
  return !board || board->phase() == QLatin1String("play") || board->phase() == QLatin1String("place");
}

// Lists the rooms whose names start with "mm:", game by game in key order. The games come from
// hostedGames, so server() finds each of them, but a room's rules may be null and are checked.
QJsonArray demoLiveMatches(const DemoGameRooms& rooms) {
  QJsonArray out;
  for (const QString& game : rooms.hostedGames()) {
    const testing::GameServer* server = rooms.server(game);
    for (const QString& room : server->channels()) {
      if (!room.startsWith(QLatin1String("mm:"))) continue;
      const testing::GameRules* rules = server->rules(room);
      if (!rules || !demoRoomInPlay(*rules)) continue;
      out.append(QJsonObject{{"game", game}, {"room", room}, {"players", QJsonArray::fromStringList(rules->players())}});
    }
  }
  return out;
}

void installGameHubDemo(FakeService& service, const DemoAccount&) {
  DemoWorld& world = DemoWorld::of(service);
  // The handlers keep pointers to objects that belong to the service and work out each reply at
  // the time of the request. Nothing is cached, so there is nothing to refresh when a game ends.
  const DemoGameResults* results = &DemoGameResults::of(service);
  const DemoGameRooms* rooms = &DemoGameRooms::of(service);
  world.onSignedIn("GET", "/games/stats", [results](const RecordedRequest& r, const QString& me) {
    QString user = r.query.queryItemValue("user");
    // Without a user parameter the caller gets their own record.
    if (user.isEmpty()) user = me;
    return FakeReply::json(QJsonObject{{"stats", demoStatsRows(results->all(), user)}});
  });
  world.onSignedIn("GET", "/games/leaderboard", [results](const RecordedRequest& r, const QString&) {
    return FakeReply::json(QJsonObject{{"rows", demoLeaderboardRows(results->all(), r.query.queryItemValue("game"))}});
  });
  world.onSignedIn("GET", "/achievements", [results](const RecordedRequest&, const QString& me) {
    return FakeReply::json(QJsonObject{{"achievements", demoAchievementsOf(results->all(), me)}});
  });
  world.onSignedIn("GET", "/leagues", [results](const RecordedRequest&, const QString& me) {
    return FakeReply::json(QJsonObject{{"league", demoLeagueOf(results->all(), me)}});
  });
  world.onSignedIn("GET", "/matchmaking/live", [rooms](const RecordedRequest&, const QString&) {
    return FakeReply::json(QJsonObject{{"matches", demoLiveMatches(*rooms)}});
  });
}

const DemoRegistration kGameHubDemoRegistration("game hub", &installGameHubDemo);

}  // namespace

}  // namespace tavrune::devservice
