// The stand-in's matchmaking with two demo accounts: the adult notice, the
// queue that seats both in one match room, status, leave, friend invites and
// declines, the match voice vote decided at its deadline, and restrictions.
#include "core/time/clock.h"
#include "demo_data.h"
#include "demo_matchmaking.h"
#include "devservice/demo_client.h"
#include "support/test_async.h"

#include <gtest/gtest.h>

namespace tavrune::devservice {

namespace {

using devservice_tests::DemoGatewayClient;
using devservice_tests::DemoHttp;
using devservice_tests::DemoReply;
using testing::FakeService;

class DemoMatchmakingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installDemoData(service, first);
    firstGateway = std::make_unique<DemoGatewayClient>(service, first.token);
    secondGateway = std::make_unique<DemoGatewayClient>(service, second.token);
    ASSERT_TRUE(firstGateway->ready() && secondGateway->ready());
  }

  void confirmBoth() {
    ASSERT_EQ(firstHttp.post("/matchmaking/age-confirm", {}).status, 200);
    ASSERT_EQ(secondHttp.post("/matchmaking/age-confirm", {}).status, 200);
  }
  DemoReply queue(DemoHttp& http, const char* game) { return http.post("/matchmaking/queue", QJsonObject{{"game", game}}); }

  ScopedVirtualClock clock;
  const DemoAccount first;
  const DemoAccount second = secondDemoAccount(first);
  FakeService service;
  DemoHttp firstHttp{service, first.token};
  DemoHttp secondHttp{service, second.token};
  std::unique_ptr<DemoGatewayClient> firstGateway;
  std::unique_ptr<DemoGatewayClient> secondGateway;
};

TEST_F(DemoMatchmakingTest, TwoAccountsQueueingForAGameMeetInOneRoom) {
  const QJsonObject games = firstHttp.get("/matchmaking/games").object().value("games").toObject();
  EXPECT_EQ(games.size(), 21);
  EXPECT_EQ(games.value("poker").toObject(), QJsonObject({{"min", 2}, {"max", 8}}));

  const DemoReply unconfirmed = queue(firstHttp, "chess");
  EXPECT_EQ(unconfirmed.status, 403);
  EXPECT_EQ(unconfirmed.object().value("error").toString(), "age_gate");
  confirmBoth();
  EXPECT_EQ(queue(firstHttp, "nogame").status, 400);

  const QJsonObject a = queue(firstHttp, "chess").object();
  const QJsonObject b = queue(secondHttp, "chess").object();
  const QString room = a.value("room").toString();
  EXPECT_TRUE(room.startsWith("mm:"));
  EXPECT_EQ(b.value("room").toString(), room);
  EXPECT_FALSE(a.value("token").toString().isEmpty());
  EXPECT_FALSE(a.value("url").toString().isEmpty());
  EXPECT_EQ(a.value("premium"), QJsonValue(false));
  const QJsonObject status = secondHttp.get("/matchmaking/status").object();
  EXPECT_EQ(status.value("state").toString(), "matched");
  EXPECT_EQ(status.value("game").toString(), "chess");
  EXPECT_EQ(status.value("room").toString(), room);
  // Only its players enter the room's game, and only that game.
  const DemoMatches& matches = DemoMatches::of(service);
  EXPECT_TRUE(matches.admits(room, second.username, "chess"));
  EXPECT_FALSE(matches.admits(room, second.username, "connect4"));
  EXPECT_FALSE(matches.admits(room, "demo2fa", "chess"));
  // A third player of a two-seat game opens the next match.
  DemoHttp third(service, "demo2fa-session-token");
  ASSERT_EQ(third.post("/matchmaking/age-confirm", {}).status, 200);
  EXPECT_NE(queue(third, "chess").object().value("room"), room);

  // The last one out ends the match.
  const QString matchId = a.value("matchId").toString();
  ASSERT_EQ(firstHttp.post("/matchmaking/leave", {}).status, 200);
  EXPECT_EQ(firstHttp.get("/matchmaking/status").object().value("state").toString(), "idle");
  ASSERT_EQ(secondHttp.post("/matchmaking/leave", {}).status, 200);
  EXPECT_EQ(firstHttp.post("/matchmaking/join", QJsonObject{{"matchId", matchId}}).status, 404);
}

TEST_F(DemoMatchmakingTest, AnInviteReachesTheFriendWhoJoinsOrDeclines) {
  confirmBoth();
  const DemoReply sent = firstHttp.post("/matchmaking/invite", QJsonObject{{"game", "tictactoe"}, {"friend", second.username}});
  ASSERT_EQ(sent.status, 200);
  const auto invite = secondGateway->waitFor("GAME_INVITE");
  ASSERT_TRUE(invite);
  const QJsonObject d = invite->value("d").toObject();
  EXPECT_EQ(d.value("from").toString(), first.username);
  EXPECT_EQ(d.value("game").toString(), "tictactoe");
  EXPECT_EQ(qint64(d.value("expiresAt").toDouble()), clock->nowMs() + 30'000);
  // The inviter waits inside the match.
  const QJsonObject mine = firstHttp.get("/matchmaking/status").object();
  EXPECT_EQ(mine.value("state").toString(), "matched");
  const QJsonObject joined = secondHttp.post("/matchmaking/join", QJsonObject{{"matchId", d.value("matchId")}}).object();
  EXPECT_EQ(joined.value("room"), mine.value("room"));

  ASSERT_EQ(secondHttp.post("/matchmaking/invite/decline", QJsonObject{{"from", first.username}}).status, 200);
  const auto declined = firstGateway->waitFor("GAME_INVITE_DECLINE");
  ASSERT_TRUE(declined);
  EXPECT_EQ(declined->value("d").toObject().value("user").toString(), second.username);
  EXPECT_EQ(firstHttp.post("/matchmaking/invite", QJsonObject{{"game", "chess"}, {"friend", "nobody"}}).status, 404);
}

// An invitation's match keeps the friend's seat: a stranger queueing for the
// same game meanwhile meets someone else, and cannot join it by its id.
TEST_F(DemoMatchmakingTest, AnInvitesMatchKeepsItsSeatForTheFriend) {
  confirmBoth();
  DemoHttp anonymous(service, QString());
  const QString strangerToken = anonymous
                                    .post("/register", QJsonObject{{"username", "yabanci"}, {"password", "secret-1"},
                                                                   {"email", "yabanci@example.com"},
                                                                   {"acceptPolicy", true}, {"ageConfirmed", true}})
                                    .object()
                                    .value("token")
                                    .toString();
  ASSERT_FALSE(strangerToken.isEmpty());
  DemoHttp stranger(service, strangerToken);
  ASSERT_EQ(stranger.post("/matchmaking/age-confirm", {}).status, 200);

  const QString matchId = firstHttp.post("/matchmaking/invite", QJsonObject{{"game", "poker"}, {"friend", second.username}})
                              .object()
                              .value("matchId")
                              .toString();
  ASSERT_FALSE(matchId.isEmpty());
  const QString invited = firstHttp.get("/matchmaking/status").object().value("room").toString();
  EXPECT_NE(queue(stranger, "poker").object().value("room").toString(), invited);
  EXPECT_EQ(stranger.post("/matchmaking/join", QJsonObject{{"matchId", matchId}}).status, 404);
  const QJsonObject joined = secondHttp.post("/matchmaking/join", QJsonObject{{"matchId", matchId}}).object();
  EXPECT_EQ(joined.value("room").toString(), invited);
}

TEST_F(DemoMatchmakingTest, TheVoiceVoteOpensForTwoAndTheMajorityDecidesAtTheDeadline) {
  confirmBoth();
  queue(firstHttp, "chess");
  queue(secondHttp, "chess");
  // A moment later, once both are in the match.
  testing::spinUntil([] { return false; }, 50);
  EXPECT_TRUE(firstGateway->eventsOfType("VOICE_VOTE").isEmpty());
  clock->advance(1000);
  for (DemoGatewayClient* gateway : {firstGateway.get(), secondGateway.get()}) {
    const auto opened = gateway->waitFor("VOICE_VOTE");
    ASSERT_TRUE(opened);
    EXPECT_EQ(qint64(opened->value("d").toObject().value("deadline").toDouble()), clock->nowMs() + 20'000);
  }
  EXPECT_EQ(firstHttp.post("/matchmaking/voice-vote", QJsonObject{{"mode", "loud"}}).status, 400);
  firstGateway->clear();
  ASSERT_EQ(firstHttp.post("/matchmaking/voice-vote", QJsonObject{{"mode", "team"}}).status, 200);
  ASSERT_EQ(secondHttp.post("/matchmaking/voice-vote", QJsonObject{{"mode", "team"}}).status, 200);
  ASSERT_TRUE(firstGateway->waitFor("VOICE_VOTE", [](const QJsonObject& e) {
    return e.value("d").toObject().value("counts").toObject().value("team").toInt() == 2;
  }));
  EXPECT_TRUE(firstGateway->eventsOfType("VOICE_MODE").isEmpty());
  clock->advance(20'000);
  for (DemoGatewayClient* gateway : {firstGateway.get(), secondGateway.get()}) {
    const auto decided = gateway->waitFor("VOICE_MODE");
    ASSERT_TRUE(decided);
    EXPECT_EQ(decided->value("d").toObject().value("mode").toString(), "team");
  }
}

TEST_F(DemoMatchmakingTest, ARestrictedAccountIsRefusedUntilItsTime) {
  confirmBoth();
  const qint64 until = clock->nowMs() + 60'000;
  ASSERT_EQ(firstHttp.post("/dev/mm/restrict", QJsonObject{{"user", second.username}, {"until", double(until)}}).status, 200);
  const DemoReply refused = queue(secondHttp, "chess");
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(refused.object().value("error").toString(), "mm_restricted");
  EXPECT_EQ(qint64(refused.object().value("until").toDouble()), until);
  clock->advance(60'000);
  EXPECT_EQ(queue(secondHttp, "chess").status, 200);
}

}  // namespace

}  // namespace tavrune::devservice
