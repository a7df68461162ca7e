// "/tournaments": a guild's single-elimination tournaments. Its managers
// create and start them, its members join and leave while they are open.
// Starting seeds a bracket of ceil(log2 n) rounds with byes up to the next
// power of two. "match/start" by one of a match's two players opens a match
// room for both (the caller is in it, so "/matchmaking/status" hands out the
// room) and pushes "TOURNAMENT_MATCH" to the other, who joins through
// "/matchmaking/join". The room's finished game advances its winner, up to the
// champion; a draw, or a room left before the end, lets the match be started
// again.
#include "demo_tournaments.h"

#include "demo_data.h"
#include "demo_game_results.h"
#include "demo_matchmaking.h"
#include "demo_world.h"

#include <QJsonArray>

#include <memory>

namespace tavrune::devservice {

namespace {

using testing::FakeReply;
using testing::FakeService;
using testing::RecordedRequest;

const QStringList kTournamentGames{"chess", "checkers", "backgammon", "battleship",
                                   "pool",  "headball", "connect4",   "tictactoe"};

struct DemoTournaments {
  QList<DemoTournament> all;
  int nextId = 1;

  DemoTournament* find(int id) {
    for (DemoTournament& t : all) {
      if (t.id == id) return &t;
    }
    return nullptr;
  }
};

QJsonObject tournamentListItem(const DemoTournament& t) {
  QJsonObject item{{"id", t.id}, {"name", t.name}, {"game", t.game}, {"status", t.status}, {"players", t.players.size()}};
  if (!t.champion.isEmpty()) item.insert("champion", t.champion);
  return item;
}

QJsonObject tournamentJson(const DemoTournament& t) {
  QJsonArray matches;
  for (const DemoBracketMatch& m : t.matches) {
    matches.append(QJsonObject{{"round", m.round}, {"slot", m.slot}, {"a", m.a}, {"b", m.b},
                               {"winner", m.winner}, {"room", m.room}, {"status", m.status}});
  }
  QJsonObject out = tournamentListItem(t);
  out.insert("players", QJsonArray::fromStringList(t.players));
  out.insert("reward", double(t.reward));
  out.insert("rounds", t.rounds);
  out.insert("matches", matches);
  return out;
}

FakeReply tournamentNotFound() { return FakeReply::error(QStringLiteral("tournament not found"), 404); }
FakeReply tournamentNoPermission() { return FakeReply::error(QStringLiteral("no permission"), 403); }

void installTournamentsDemo(FakeService& service, const DemoAccount&) {
  DemoWorld* w = &DemoWorld::of(service);
  DemoMatches* matches = &DemoMatches::of(service);
  auto state = std::make_shared<DemoTournaments>();
  const auto isMember = [w](const QString& guild, const QString& user) {
    const std::optional<QStringList> members = w->guildMembers(guild);
    return members && members->contains(user, Qt::CaseInsensitive);
  };
  // The tournament a request's "id" names, for a member of its guild.
  const auto tournamentFor = [state, isMember](const QJsonValue& id, const QString& me) -> DemoTournament* {
    DemoTournament* t = state->find(id.toVariant().toInt());
    return t && isMember(t->guild, me) ? t : nullptr;
  };

  w->onSignedIn("GET", "/tournaments", [state, isMember](const RecordedRequest& r, const QString& me) {
    const QString guild = r.query.queryItemValue("guildId", QUrl::FullyDecoded);
    if (!isMember(guild, me)) return tournamentNoPermission();
    QJsonArray list;
    for (const DemoTournament& t : state->all) {
      if (t.guild == guild) list.append(tournamentListItem(t));
    }
    return FakeReply::json(QJsonObject{{"tournaments", list}});
  });
  w->onSignedIn("POST", "/tournaments/create", [state, w](const RecordedRequest& r, const QString& me) {
    const QJsonObject body = r.jsonObject();
    DemoTournament t;
    t.guild = bodyText(body, "guildId");
    t.game = bodyText(body, "game");
    t.name = bodyText(body, "name").trimmed();
    t.reward = qint64(body.value("reward").toDouble());
    if (!w->manages(t.guild, me)) return tournamentNoPermission();
    if (t.name.isEmpty() || !kTournamentGames.contains(t.game)) return FakeReply::error(QStringLiteral("invalid value"), 400);
    t.id = state->nextId++;
    state->all.append(t);
    return FakeReply::json(QJsonObject{{"ok", true}, {"id", t.id}});
  });
  w->onSignedIn("GET", "/tournaments/get", [tournamentFor](const RecordedRequest& r, const QString& me) {
    DemoTournament* t = tournamentFor(QJsonValue(r.query.queryItemValue("id")), me);
    if (!t) return tournamentNotFound();
    return FakeReply::json(tournamentJson(*t));
  });
  w->onSignedIn("POST", "/tournaments/join", [tournamentFor](const RecordedRequest& r, const QString& me) {
    DemoTournament* t = tournamentFor(r.jsonObject().value("id"), me);
    if (!t) return tournamentNotFound();
    if (t->status != QLatin1String("open")) return FakeReply::error(QStringLiteral("tournament started"), 409);
    if (!t->players.contains(me, Qt::CaseInsensitive)) t->players.append(me);
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  w->onSignedIn("POST", "/tournaments/leave", [tournamentFor](const RecordedRequest& r, const QString& me) {
    DemoTournament* t = tournamentFor(r.jsonObject().value("id"), me);
    if (!t) return tournamentNotFound();
    if (t->status != QLatin1String("open")) return FakeReply::error(QStringLiteral("tournament started"), 409);
    t->players.removeIf([&me](const QString& p) { return p.compare(me, Qt::CaseInsensitive) == 0; });
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  w->onSignedIn("POST", "/tournaments/start", [tournamentFor, w](const RecordedRequest& r, const QString& me) {
    DemoTournament* t = tournamentFor(r.jsonObject().value("id"), me);
    if (!t) return tournamentNotFound();
    if (!w->manages(t->guild, me)) return tournamentNoPermission();
    if (t->status != QLatin1String("open")) return FakeReply::error(QStringLiteral("tournament started"), 409);
    if (t->players.size() < 2) return FakeReply::error(QStringLiteral("not enough players"), 409);
    seedDemoBracket(*t);
    return FakeReply::json(QJsonObject{{"ok", true}});
  });
  w->onSignedIn("POST", "/tournaments/match/start", [tournamentFor, matches, w](const RecordedRequest& r, const QString& me) {
    if (std::optional<FakeReply> refused = matches->refusal(me)) return *refused;
    const QJsonObject body = r.jsonObject();
    DemoTournament* t = tournamentFor(body.value("id"), me);
    if (!t) return tournamentNotFound();
    DemoBracketMatch* m = t->match(body.value("round").toVariant().toInt(), body.value("slot").toVariant().toInt());
    if (!m || m->status != QLatin1String("pending")) return FakeReply::error(QStringLiteral("match not found"), 404);
    const QString mine = bracketSideNamed(*m, me);
    if (mine.isEmpty()) return tournamentNoPermission();
    if (m->a.isEmpty() || m->b.isEmpty()) return FakeReply::error(QStringLiteral("waiting for an opponent"), 409);
    if (!m->room.isEmpty()) return FakeReply::error(QStringLiteral("match already running"), 409);
    const DemoMatch& made = matches->openFor(mine, t->game, {m->a, m->b});
    m->room = made.room();
    const QString other = mine == m->a ? m->b : m->a;
    w->push({other}, QStringLiteral("TOURNAMENT_MATCH"), QString(), QJsonObject{{"game", t->game}, {"matchId", made.id}});
    return FakeReply::json(QJsonObject{{"ok", true}, {"room", m->room}});
  });

  // The match room's finished game decides its match; a draw lets it be
  // played again.
  QObject::connect(&DemoGameResults::of(service), &DemoGameResults::finished, w, [state](const DemoGameResult& result) {
    for (DemoTournament& t : state->all) {
      for (DemoBracketMatch& m : t.matches) {
        if (m.room.isEmpty() || m.room != result.room || m.status != QLatin1String("pending")) continue;
        const QString winner = bracketSideNamed(m, result.winner);
        if (winner.isEmpty()) {
          m.room.clear();
        } else {
          decideBracketMatch(t, m, winner);
        }
        return;
      }
    }
  });
  QObject::connect(matches, &DemoMatches::matchEnded, w, [state](const QString& room, const QString&) {
    for (DemoTournament& t : state->all) {
      for (DemoBracketMatch& m : t.matches) {
        if (m.room == room && m.status == QLatin1String("pending")) m.room.clear();
      }
    }
  });
}

const DemoRegistration kTournamentsDemoRegistration("tournaments", &installTournamentsDemo);

}  // namespace

QString bracketSideNamed(const DemoBracketMatch& m, const QString& name) {
  if (!m.a.isEmpty() && m.a.compare(name, Qt::CaseInsensitive) == 0) return m.a;
  if (!m.b.isEmpty() && m.b.compare(name, Qt::CaseInsensitive) == 0) return m.b;
  return {};
}

// The match is won by `winner` (one of its sides): the winner moves into
// the next round's match, or is the champion after the last round.
void decideBracketMatch(DemoTournament& t, DemoBracketMatch& m, const QString& winner) {
  m.winner = winner;
  m.status = QStringLiteral("done");
  m.room.clear();
  if (m.round >= t.rounds) {
    t.champion = winner;
    t.status = QStringLiteral("done");
    return;
  }
  DemoBracketMatch* next = t.match(m.round + 1, m.slot / 2);
  if (!next) return;
  (m.slot % 2 == 0 ? next->a : next->b) = winner;
}

// Seeds the bracket: with `size` the next power of two, round 1 pairs
// entrant s with entrant s + size/2, and the slots without that second
// entrant are byes their first entrant wins at once.
void seedDemoBracket(DemoTournament& t) {
  const int n = int(t.players.size());
  int size = 1;
  t.rounds = 0;
  while (size < n) {
    size *= 2;
    ++t.rounds;
  }
  t.matches.clear();
  for (int round = 1; round <= t.rounds; ++round) {
    const int slotCount = size >> round;
    for (int slot = 0; slot < slotCount; ++slot) {
      DemoBracketMatch m;
      m.round = round;
      m.slot = slot;
      if (round == 1) {
        m.a = t.players.at(slot);
        m.b = slot + slotCount < n ? t.players.at(slot + slotCount) : QString();
      }
      t.matches.append(m);
    }
  }
  t.status = QStringLiteral("live");
  for (int slot = 0; slot < size / 2; ++slot) {
    DemoBracketMatch* m = t.match(1, slot);
    if (m && m->b.isEmpty()) decideBracketMatch(t, *m, m->a);
  }
}

}  // namespace tavrune::devservice
