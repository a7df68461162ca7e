// "/matchmaking/*": the game list, queue, join, leave, status, friend
// invites ("GAME_INVITE", 30 s), declines, the match voice vote
// ("VOICE_VOTE" a second after the second player came and on each
// vote, "VOICE_MODE" at its deadline) and the adult
// notice (an account that has not confirmed it is refused with "age_gate");
// "/dev/mm/restrict" restricts an account until a time.
#include "demo_matchmaking.h"

#include "core/time/clock.h"
#include "demo_data.h"
#include "demo_world.h"

#include <QJsonObject>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::FakeService;
using testing::RecordedRequest;

const QString kMatchesName = QStringLiteral("demo-matches");
constexpr qint64 kInviteLifeMs = 30'000;
constexpr qint64 kVoteDelayMs = 1'000;
constexpr qint64 kVoteLifeMs = 20'000;

struct DemoMmGame {
  const char* key;
  int min;
  int max;
};

// Every game the service offers, with its player counts.
const DemoMmGame kDemoMmGames[] = {
    {"pool", 2, 2},       {"headball", 2, 2},     {"battleship", 2, 2},   {"poker", 2, 8},     {"okey", 4, 4},
    {"eights", 2, 6},     {"kelime", 2, 2},       {"trivia", 2, 8},       {"spyfall", 3, 8},   {"vampirkoylu", 4, 12},
    {"quiplash", 3, 8},   {"bozuktelefon", 3, 10}, {"drawguess", 2, 10},  {"kamuflaj", 3, 10}, {"soncard", 2, 4},
    {"tictactoe", 2, 2},  {"connect4", 2, 2},     {"checkers", 2, 2},     {"chess", 2, 2},     {"backgammon", 2, 2},
    {"caravan", 3, 10},
};

const DemoMmGame* demoMmGame(const QString& key) {
  for (const DemoMmGame& g : kDemoMmGames) {
    if (key == QLatin1String(g.key)) return &g;
  }
  return nullptr;
}

QJsonObject matchCredentialsFor(const DemoMatch& match, const QString& user) {
  const QString room = match.room();
  return QJsonObject{{"state", "matched"},
                     {"game", match.game},
                     {"matchId", match.id},
                     {"room", room},
                     {"token", user + QLatin1Char(':') + room},
                     {"url", QStringLiteral("loopback://media/") + room},
                     {"premium", false},
                     {"group", ""}};
}

// One vote per match while its players choose how their voice room works.
struct DemoMmVote {
  qint64 deadline = 0;
  QHash<QString, QString> votes;  // lower-cased name -> "global" | "team"
};

QJsonObject voteEvent(const DemoMmVote& vote) {
  int global = 0;
  int team = 0;
  for (const QString& v : vote.votes) (v == QLatin1String("team") ? team : global) += 1;
  return QJsonObject{{"counts", QJsonObject{{"global", global}, {"team", team}}}, {"deadline", double(vote.deadline)}};
}

void installMatchmakingDemo(FakeService& service, const DemoAccount&) {
  DemoWorld& world = DemoWorld::of(service);
  DemoMatches* matches = &DemoMatches::of(service);
  auto votes = std::make_shared<QHash<QString, DemoMmVote>>();  // by match id
  DemoWorld* w = &world;

  // The vote opens when a match gets its second player; at the deadline the
  // majority decides ("global" on a tie) for everyone in it.
  // It opens a moment after the reply, once both clients are in the match.
  const auto openVote = [matches, votes, w](const DemoMatch& match) {
    if (match.players.size() != 2 || votes->contains(match.id)) return;
    const QString id = match.id;
    (*votes)[id].deadline = Clock::instance().nowMs() + kVoteDelayMs + kVoteLifeMs;
    Clock::instance().singleShot(kVoteDelayMs, matches, [matches, votes, w, id] {
      const std::optional<DemoMatch> now = matches->byId(id);
      if (now && votes->contains(id)) w->push(now->players, QStringLiteral("VOICE_VOTE"), now->room(), voteEvent(votes->value(id)));
    });
    Clock::instance().singleShot(kVoteDelayMs + kVoteLifeMs, matches, [matches, votes, w, id] {
      const auto it = votes->find(id);
      if (it == votes->end()) return;
      const QJsonObject counts = voteEvent(*it).value("counts").toObject();
      const QString mode = counts.value("team").toInt() > counts.value("global").toInt() ? "team" : "global";
      votes->erase(it);
      if (const std::optional<DemoMatch> m = matches->byId(id)) {
        w->push(m->players, QStringLiteral("VOICE_MODE"), m->room(), QJsonObject{{"mode", mode}});
      }
    });
  };

  world.onSignedIn("GET", "/matchmaking/games", [](const RecordedRequest&, const QString&) {
    QJsonObject games;
    for (const DemoMmGame& g : kDemoMmGames) games.insert(QLatin1String(g.key), QJsonObject{{"min", g.min}, {"max", g.max}});
    return FakeReply::json(QJsonObject{{"games", games}});
  });
  world.onSignedIn("GET", "/matchmaking/status", [matches](const RecordedRequest&, const QString& me) {
    const std::optional<DemoMatch> match = matches->matchOf(me);
    if (!match) return FakeReply::json(QJsonObject{{"state", "idle"}});
    return FakeReply::json(matchCredentialsFor(*match, me));
  });
  world.onSignedIn("POST", "/matchmaking/queue", [matches, openVote](const RecordedRequest& r, const QString& me) {
    if (std::optional<FakeReply> refused = matches->refusal(me)) return *refused;
    const DemoMmGame* game = demoMmGame(bodyText(r.jsonObject(), "game"));
    if (!game) return FakeReply::error(QStringLiteral("unknown_game"), 400);
    const DemoMatch match = matches->enter(me, QString::fromLatin1(game->key), game->max);
    openVote(match);
    return FakeReply::json(matchCredentialsFor(match, me));
  });
  world.onSignedIn("POST", "/matchmaking/join", [matches, openVote](const RecordedRequest& r, const QString& me) {
    if (std::optional<FakeReply> refused = matches->refusal(me)) return *refused;
    const std::optional<DemoMatch> match = matches->join(me, bodyText(r.jsonObject(), "matchId"));
    if (!match) return FakeReply::error(QStringLiteral("match_gone"), 404);
    openVote(*match);
    return FakeReply::json(matchCredentialsFor(*match, me));
  });
  world.onSignedIn("POST", "/matchmaking/leave", [matches](const RecordedRequest&, const QString& me) {
    matches->leave(me);
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  world.onSignedIn("POST", "/matchmaking/invite", [matches, w](const RecordedRequest& r, const QString& me) {
    if (std::optional<FakeReply> refused = matches->refusal(me)) return *refused;
    const QJsonObject body = r.jsonObject();
    const DemoMmGame* game = demoMmGame(bodyText(body, "game"));
    if (!game) return FakeReply::error(QStringLiteral("unknown_game"), 400);
    const DemoUser* friendUser = w->userNamed(bodyText(body, "friend"));
    if (!friendUser || friendUser->username.compare(me, Qt::CaseInsensitive) == 0) {
      return FakeReply::error(QStringLiteral("user_not_found"), 404);
    }
    // The friend's seat is kept: nobody queueing meanwhile takes it.
    const DemoMatch match = matches->openFor(me, QString::fromLatin1(game->key), {me, friendUser->username});
    w->push({friendUser->username}, QStringLiteral("GAME_INVITE"), QString(),
            QJsonObject{{"from", me},
                        {"game", match.game},
                        {"matchId", match.id},
                        {"expiresAt", double(Clock::instance().nowMs() + kInviteLifeMs)}});
    return FakeReply::json(QJsonObject{{"ok", true}, {"matchId", match.id}});
  });
  world.onSignedIn("POST", "/matchmaking/invite/decline", [w](const RecordedRequest& r, const QString& me) {
    const QString from = bodyText(r.jsonObject(), "from");
    if (!from.isEmpty()) w->push({from}, QStringLiteral("GAME_INVITE_DECLINE"), QString(), QJsonObject{{"user", me}});
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  world.onSignedIn("POST", "/matchmaking/voice-vote", [matches, votes, w](const RecordedRequest& r, const QString& me) {
    const QString mode = bodyText(r.jsonObject(), "mode");
    if (mode != QLatin1String("global") && mode != QLatin1String("team")) {
      return FakeReply::error(QStringLiteral("bad_mode"), 400);
    }
    const std::optional<DemoMatch> match = matches->matchOf(me);
    if (!match || !votes->contains(match->id)) return FakeReply::error(QStringLiteral("no_vote"), 409);
    DemoMmVote& vote = (*votes)[match->id];
    vote.votes.insert(me.toLower(), mode);
    w->push(match->players, QStringLiteral("VOICE_VOTE"), match->room(), voteEvent(vote));
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  world.onSignedIn("POST", "/matchmaking/age-confirm", [matches](const RecordedRequest&, const QString& me) {
    matches->confirm(me);
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  // A development door: restricts an account until "until" (epoch ms).
  world.onSignedIn("POST", "/dev/mm/restrict", [matches](const RecordedRequest& r, const QString&) {
    const QJsonObject body = r.jsonObject();
    const QString user = bodyText(body, "user").toLower();
    if (user.isEmpty()) return FakeReply::error(QStringLiteral("user required"), 400);
    matches->restrict(user, qint64(body.value("until").toDouble()));
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
}

const DemoRegistration kMatchmakingDemoRegistration("matchmaking", &installMatchmakingDemo);

}  // namespace

DemoMatches::DemoMatches(FakeService& service) : QObject(&service) { setObjectName(kMatchesName); }

DemoMatches& DemoMatches::of(FakeService& service) {
  if (auto* matches = service.findChild<DemoMatches*>(kMatchesName, Qt::FindDirectChildrenOnly)) return *matches;
  return *new DemoMatches(service);
}

const DemoMatch& DemoMatches::enter(const QString& user, const QString& game, int maxPlayers) {
  leave(user);
  for (DemoMatch& match : matches_) {
    if (match.game == game && match.reserved.isEmpty() && match.players.size() < match.maxPlayers) {
      match.players.append(user);
      return match;
    }
  }
  return open(user, game, maxPlayers);
}

std::optional<DemoMatch> DemoMatches::join(const QString& user, const QString& id) {
  const std::optional<DemoMatch> current = matchOf(user);
  if (current && current->id == id) return current;
  const std::optional<DemoMatch> wanted = byId(id);
  if (!wanted || (!wanted->reserved.isEmpty() && !wanted->reserved.contains(user, Qt::CaseInsensitive))) {
    return std::nullopt;
  }
  leave(user);
  for (DemoMatch& match : matches_) {
    if (match.id != id) continue;
    match.players.append(user);
    return match;
  }
  return std::nullopt;
}

const DemoMatch& DemoMatches::open(const QString& user, const QString& game, int maxPlayers) {
  leave(user);
  DemoMatch match;
  match.id = QString::number(nextId_++);
  match.game = game;
  match.maxPlayers = maxPlayers;
  match.players.append(user);
  matches_.append(match);
  return matches_.last();
}

const DemoMatch& DemoMatches::openFor(const QString& leader, const QString& game, const QStringList& members) {
  open(leader, game, int(members.size()));
  matches_.last().reserved = members;
  return matches_.last();
}

void DemoMatches::leave(const QString& user) {
  for (int i = 0; i < matches_.size(); ++i) {
    DemoMatch& match = matches_[i];
    const qsizetype before = match.players.size();
    match.players.removeIf([&user](const QString& p) { return p.compare(user, Qt::CaseInsensitive) == 0; });
    if (match.players.size() == before || !match.players.isEmpty()) continue;
    const QString room = match.room();
    const QString game = match.game;
    matches_.removeAt(i);
    Q_EMIT matchEnded(room, game);
    return;
  }
}

std::optional<FakeReply> DemoMatches::refusal(const QString& user) const {
  const QString key = user.toLower();
  const qint64 until = restrictedUntil_.value(key, 0);
  if (until > Clock::instance().nowMs()) {
    return FakeReply::json(QJsonObject{{"error", "mm_restricted"}, {"until", double(until)}}, 403);
  }
  if (!confirmed_.contains(key)) return FakeReply::error(QStringLiteral("age_gate"), 403);
  return std::nullopt;
}

void DemoMatches::confirm(const QString& user) { confirmed_.insert(user.toLower()); }

void DemoMatches::restrict(const QString& user, qint64 until) { restrictedUntil_.insert(user.toLower(), until); }

std::optional<DemoMatch> DemoMatches::byId(const QString& id) const {
  for (const DemoMatch& match : matches_) {
    if (match.id == id) return match;
  }
  return std::nullopt;
}

std::optional<DemoMatch> DemoMatches::matchOf(const QString& user) const {
  for (const DemoMatch& match : matches_) {
    if (match.players.contains(user, Qt::CaseInsensitive)) return match;
  }
  return std::nullopt;
}

bool DemoMatches::admits(const QString& room, const QString& user, const QString& game) const {
  for (const DemoMatch& match : matches_) {
    if (match.room() == room) return match.game == game && match.players.contains(user, Qt::CaseInsensitive);
  }
  return false;
}

bool DemoMatches::watchable(const QString& room, const QString& game) const {
  for (const DemoMatch& match : matches_) {
    if (match.room() == room) return match.game == game && match.players.size() >= 2;
  }
  return false;
}

}  // namespace tavrune::devservice
