// The stand-in's tournaments: a guild's owner creates one, two accounts join,
// the owner starts it, one player starts the match (the other is called by
// "TOURNAMENT_MATCH") and the room's finished game makes its winner the
// champion. Brackets of other sizes get their byes.
#include "core/time/clock.h"
#include "demo_data.h"
#include "demo_tournaments.h"
#include "devservice/demo_client.h"
#include "support/api_base.h"
#include "support/raw_game_client.h"
#include "support/test_async.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace tavrune::devservice {

namespace {

using devservice_tests::DemoGatewayClient;
using devservice_tests::DemoHttp;
using testing::FakeService;
using testing::RawGameClient;
using testing::spinUntil;

class DemoTournamentsTest : public ::testing::Test {
 protected:
  // The second account's gateway is connected before a test body runs, so the TOURNAMENT_MATCH
  // event has a connection to arrive on when the first account starts the match.
  void SetUp() override {
    installDemoData(service, first);
    testing::pointApiAt(service.baseUrl());
    secondGateway = std::make_unique<DemoGatewayClient>(service, second.token);
    ASSERT_TRUE(secondGateway->ready());
  }

  QJsonObject tournament(DemoHttp& http, int id) {
    return http.get("/tournaments/get", QUrlQuery{{"id", QString::number(id)}}).object();
  }

  // The accounts and the service come before the two HTTP clients because the clients'
  // initialisers use them. The gateway is declared last and so is closed first, while the service
  // still exists.
  ScopedVirtualClock clock;
  const DemoAccount first;
  const DemoAccount second = secondDemoAccount(first);
  FakeService service;
  DemoHttp firstHttp{service, first.token};
  DemoHttp secondHttp{service, second.token};
  std::unique_ptr<DemoGatewayClient> secondGateway;
};

TEST_F(DemoTournamentsTest, TwoEntrantsPlayTheFinalAndTheWinnerIsChampion) {
  const QJsonObject create{{"guildId", "g-demo"}, {"game", "tictactoe"}, {"name", "Cup"}, {"reward", 10}};
  EXPECT_EQ(secondHttp.post("/tournaments/create", create).status, 403) << "only a manager creates";
  const int id = firstHttp.post("/tournaments/create", create).object().value("id").toInt();
  // A missing id reads as 0, so this also stops the test when the create request was refused.
  ASSERT_GT(id, 0);
  const QJsonArray list = secondHttp.get("/tournaments", QUrlQuery{{"guildId", "g-demo"}}).object().value("tournaments").toArray();
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list.at(0).toObject().value("status").toString(), "open");

  ASSERT_EQ(firstHttp.post("/tournaments/join", {{"id", id}}).status, 200);
  ASSERT_EQ(secondHttp.post("/tournaments/join", {{"id", id}}).status, 200);
  EXPECT_EQ(secondHttp.post("/tournaments/start", {{"id", id}}).status, 403) << "only a manager starts";
  ASSERT_EQ(firstHttp.post("/tournaments/start", {{"id", id}}).status, 200);
  QJsonObject t = tournament(secondHttp, id);
  EXPECT_EQ(t.value("status").toString(), "live");
  EXPECT_EQ(t.value("rounds").toInt(), 1);
  ASSERT_EQ(t.value("matches").toArray().size(), 1);
  EXPECT_EQ(secondHttp.post("/tournaments/join", {{"id", id}}).status, 409);

  // Rounds count from 1 and slots from 0, so the only match of a two-player bracket is round 1,
  // slot 0.
  const QJsonObject start{{"id", id}, {"round", 1}, {"slot", 0}};
  // The same request is sent three times: refused before the age confirmation, accepted after both
  // players confirm, and refused with 409 once the match is running. The order of these lines is
  // what tells the three answers apart.
  EXPECT_EQ(firstHttp.post("/tournaments/match/start", start).object().value("error").toString(), "age_gate");
  ASSERT_EQ(firstHttp.post("/matchmaking/age-confirm", {}).status, 200);
  ASSERT_EQ(secondHttp.post("/matchmaking/age-confirm", {}).status, 200);
  ASSERT_EQ(firstHttp.post("/tournaments/match/start", start).status, 200);
  EXPECT_EQ(firstHttp.post("/tournaments/match/start", start).status, 409) << "a running match starts once";
  // The room's name is taken from the first player's matchmaking status, then has to match the one
  // in the bracket and the one the second player gets by joining with the event's matchId. All
  // three must agree for both clients to meet in the game whose result decides this match.
  const QJsonObject status = firstHttp.get("/matchmaking/status").object();
  const QString room = status.value("room").toString();
  ASSERT_TRUE(room.startsWith("mm:"));
  EXPECT_EQ(tournament(firstHttp, id).value("matches").toArray().at(0).toObject().value("room").toString(), room);
  const std::optional<QJsonObject> called = secondGateway->waitFor("TOURNAMENT_MATCH");
  ASSERT_TRUE(called.has_value());
  const QJsonObject payload = called->value("d").toObject();
  EXPECT_EQ(payload.value("game").toString(), "tictactoe");
  ASSERT_EQ(secondHttp.post("/matchmaking/join", {{"matchId", payload.value("matchId")}}).object().value("room").toString(), room);

  RawGameClient x("tictactoe", room, first.token);
  RawGameClient o("tictactoe", room, second.token);
  x.start();
  o.start();
  // Both players have to be in the room before the challenge, since it names the other one as its
  // target.
  ASSERT_TRUE(spinUntil([&] { return x.last().value("joined").toArray().size() == 2; }));
  // The client called o belongs to the second account. It challenges, so it moves first and takes
  // cells 0, 1 and 2, while x answers with 3 and 4.
  o.act({{"op", "challenge"}, {"target", first.username}});
  ASSERT_TRUE(spinUntil([&] { return !x.last().value("chFrom").toString().isEmpty(); }));
  x.act({{"op", "accept"}});
  ASSERT_TRUE(spinUntil([&] { return o.phase() == "play"; }));
  // The challenger sits first and plays X: a line on the top row.
  for (const auto& [mover, cell] : {std::pair{&o, 0}, std::pair{&x, 3}, std::pair{&o, 1}, std::pair{&x, 4}, std::pair{&o, 2}}) {
    // The count is taken before the move, so the wait ends only on a state that arrives after it.
    // Without the wait, the next player's move, sent over another connection, could arrive before
    // this one was handled.
    const qsizetype before = mover->states().size();
    mover->act({{"op", "move"}, {"cell", cell}});
    ASSERT_TRUE(spinUntil([&] { return mover->states().size() > before; }));
  }
  // The bracket is polled over HTTP because the result reaches it from the game room some time
  // after the last move, not as an answer to a request.
  ASSERT_TRUE(spinUntil([&] { return tournament(firstHttp, id).value("status").toString() == "done"; }));
  t = tournament(firstHttp, id);
  EXPECT_EQ(t.value("champion").toString(), second.username);
  const QJsonObject final = t.value("matches").toArray().at(0).toObject();
  EXPECT_EQ(final.value("winner").toString(), second.username);
  EXPECT_EQ(final.value("status").toString(), "done");
}

// Seeds brackets directly, with no service, and checks their shape. The size is the entrant count
// rounded up to a power of two: rounds is its logarithm, matches is the size minus one, and byes
// fill the gap. Five entrants round up to 8, giving 3 rounds, 7 matches and 8 - 5 = 3 byes; nine
// round up to 16, giving 4 rounds, 15 matches and 7 byes.
TEST(DemoBracket, EntrantsGetTheRoundsOfTheNextPowerOfTwoWithByes) {
  struct Case {
    int entrants;
    int rounds;
    int matches;
    int byes;
  };
  const Case cases[] = {{2, 1, 1, 0}, {3, 2, 3, 1}, {4, 2, 3, 0}, {5, 3, 7, 3}, {8, 3, 7, 0}, {9, 4, 15, 7}};
  for (const Case& c : cases) {
    DemoTournament t;
    for (int i = 0; i < c.entrants; ++i) t.players << QStringLiteral("p%1").arg(i);
    seedDemoBracket(t);
    EXPECT_EQ(t.rounds, c.rounds) << c.entrants;
    EXPECT_EQ(t.matches.size(), c.matches) << c.entrants;
    int byes = 0;
    for (const DemoBracketMatch& m : t.matches) {
      // Later rounds are skipped because their sides may be empty simply while they wait for a
      // winner, which is not a bye.
      if (m.round != 1) continue;
      EXPECT_FALSE(m.a.isEmpty()) << "no match is two byes";
      // A bye is a match with an empty second side. It is already decided for the first side when
      // seeding ends, so nobody has to start it.
      if (m.b.isEmpty()) {
        ++byes;
        EXPECT_EQ(m.winner, m.a);
        EXPECT_EQ(m.status, "done");
      }
    }
    EXPECT_EQ(byes, c.byes) << c.entrants;
  }
  // Three entrants: the bye's winner waits in the final for the first match's.
  DemoTournament three;
  three.players = {"ann", "ben", "cem"};
  seedDemoBracket(three);
  // The pointer is kept through the calls below, so the later checks read the same match as
  // decideBracketMatch fills it in.
  DemoBracketMatch* final = three.match(2, 0);
  ASSERT_NE(final, nullptr);
  // Ben has the bye in slot 1 and is already on side b of the final. Ann and cem meet in slot 0,
  // whose winner goes to side a, so that side stays empty until they are decided.
  EXPECT_EQ(final->a, "");
  EXPECT_EQ(final->b, "ben");
  decideBracketMatch(three, *three.match(1, 0), "ann");
  EXPECT_EQ(final->a, "ann");
  // The final has no next round to feed, so deciding it names the champion and ends the
  // tournament.
  decideBracketMatch(three, *final, "ben");
  EXPECT_EQ(three.champion, "ben");
  EXPECT_EQ(three.status, "done");
}

}  // namespace

}  // namespace tavrune::devservice
