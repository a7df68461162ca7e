// Parties and guest games on the stand-in over loopback, with the two demo
// accounts (and a guest without one): invitations, the leader's match, the
// waiting room and the game rooms they open.
#include "core/game_ui/game_socket.h"
#include "core/server/server_config.h"
#include "core/time/clock.h"
#include "demo_client.h"
#include "demo_data.h"
#include "support/api_base.h"
#include "support/test_async.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tavrune::devservice {

namespace {

using devservice_tests::DemoGatewayClient;
using devservice_tests::DemoHttp;
using testing::FakeService;
using testing::spinUntil;

// Each test gets its own service and the same two accounts. Members are built in the order they
// stand and destroyed in reverse, so the virtual clock is there before the service and outlives
// it.
class DemoPartiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installDemoData(service, first);
    // The game sockets in entersChess are given no address of their own; they reach this service
    // through the shared server configuration set here.
    testing::pointApiAt(service.baseUrl());
  }
  // The addresses are process-wide state, so they are put back; otherwise a later test would be
  // pointed at a service that is already gone.
  void TearDown() override { ServerConfig::setAddresses(ServiceAddresses::defaults()); }

  // Gives the names in the order of the reply, so comparing with a list also checks who stands
  // first. A null or absent party reads as an empty object and gives an empty list.
  QStringList membersOf(const QJsonObject& reply) const {
    QStringList names;
    for (const QJsonValue& m : reply.value("party").toObject().value("members").toArray()) {
      names << m.toObject().value("name").toString();
    }
    return names;
  }
  // Whether a game socket with `token` gets into `room`'s chess game.
  bool entersChess(const QString& room, const QString& token) {
    GameSocket socket(QStringLiteral("chess"), room, [token]() -> std::optional<QString> { return token; });
    // The spies are attached before open(), so a frame or an error that comes early is still
    // counted.
    QSignalSpy frames(&socket, &GameSocket::frameReceived);
    QSignalSpy errors(&socket, &GameSocket::errorChanged);
    socket.open();
    // Ends at whichever comes first, a frame or an error. The result is not looked at: when the
    // wait runs out there is no frame, and that counts as not getting in.
    spinUntil([&] { return frames.count() > 0 || !socket.error().isEmpty(); });
    // Read before dispose(), so that nothing which happens while closing can change the answer.
    const bool entered = frames.count() > 0;
    socket.dispose();
    return entered;
  }

  ScopedVirtualClock clock;
  const DemoAccount first;
  // Derived from first, so it has to be declared after it.
  const DemoAccount second = secondDemoAccount(first);
  FakeService service;
};

TEST_F(DemoPartiesTest, ALeaderInvitesQueuesAndTheMemberJoinsTheSameRoom) {
  DemoHttp demo(service, first.token);
  DemoHttp demo2(service, second.token);
  DemoGatewayClient demoEvents(service, first.token);
  DemoGatewayClient demo2Events(service, second.token);
  // Both gateways must be connected before the first invitation goes out, because the test then
  // waits for events pushed to them.
  ASSERT_TRUE(spinUntil([&] { return demoEvents.ready() && demo2Events.ready(); }));

  // isNull() holds for an explicit JSON null and not for a missing key, so the reply must carry
  // "party" even when there is none.
  EXPECT_TRUE(demo.get("/party").object().value("party").isNull());
  // The friend is named in capitals here and by second.username in the decline test; both forms
  // reach the second account.
  const QString partyId = demo.post("/party/invite", QJsonObject{{"friend", "DEMO2"}}).object().value("partyId").toString();
  ASSERT_FALSE(partyId.isEmpty());
  const auto invite = demo2Events.waitFor("PARTY_INVITE");
  ASSERT_TRUE(invite);
  const QJsonObject d = invite->value("d").toObject();
  EXPECT_EQ(d.value("from").toString(), first.username);
  EXPECT_EQ(d.value("partyId").toString(), partyId);
  // The expiry is compared with the virtual clock, the same one the lapse test moves forward.
  EXPECT_GT(d.value("expiresAt").toDouble(), double(clock->nowMs()));

  // A wrong id is refused without using up the real invitation, which is accepted right after.
  EXPECT_EQ(demo2.post("/party/accept", QJsonObject{{"id", "nope"}}).status, 404);
  const auto accepted = demo2.post("/party/accept", QJsonObject{{"id", partyId}});
  ASSERT_EQ(accepted.status, 200);
  EXPECT_EQ(membersOf(accepted.object()), (QStringList{first.username, second.username}));
  // The predicate passes over updates with another number of members, so this waits for the one
  // that shows the party complete.
  ASSERT_TRUE(demoEvents.waitFor("PARTY_UPDATE", [](const QJsonObject& e) {
    return e.value("d").toObject().value("party").toObject().value("members").toArray().size() == 2;
  }));
  // Only the leader removes and queues.
  EXPECT_EQ(demo2.post("/party/queue", QJsonObject{{"game", "chess"}}).status, 403);
  EXPECT_EQ(demo2.post("/party/kick", QJsonObject{{"user", first.username}}).status, 403);

  // The party's queue is a match entry like any: the adult notice first.
  const auto unconfirmed = demo.post("/party/queue", QJsonObject{{"game", "chess"}});
  EXPECT_EQ(unconfirmed.status, 403);
  EXPECT_EQ(unconfirmed.object().value("error").toString(), QStringLiteral("age_gate"));
  demo.post("/matchmaking/age-confirm", QJsonObject{});
  // Both records are emptied before the queue, so the PARTY_MATCH found next belongs to this
  // match, and the later check that the leader got none covers the time from here on.
  demo2Events.clear();
  demoEvents.clear();
  ASSERT_EQ(demo.post("/party/queue", QJsonObject{{"game", "chess"}}).status, 200);
  const auto match = demo2Events.waitFor("PARTY_MATCH");
  ASSERT_TRUE(match);
  const QString matchId = match->value("d").toObject().value("matchId").toString();
  EXPECT_EQ(match->value("d").toObject().value("game").toString(), QStringLiteral("chess"));
  // The leader gets no event, so its seat is read from the matchmaking status, while the member
  // has to join with the id it was sent.
  const QJsonObject leader = demo.get("/matchmaking/status").object();
  // Joining a match asks the adult notice of the account first.
  EXPECT_EQ(demo2.post("/matchmaking/join", QJsonObject{{"matchId", matchId}}).status, 403);
  demo2.post("/matchmaking/age-confirm", QJsonObject{});
  const QJsonObject member = demo2.post("/matchmaking/join", QJsonObject{{"matchId", matchId}}).object();
  // Both accounts must land in one room although they got there by different routes: status for
  // the leader, join for the member.
  EXPECT_EQ(leader.value("room"), member.value("room"));
  for (const QJsonObject& c : {leader, member}) {
    EXPECT_FALSE(c.value("token").toString().isEmpty());
    EXPECT_FALSE(c.value("url").toString().isEmpty());
  }
  const QString room = member.value("room").toString();
  // The sockets enter with the account tokens; the token and url of the match reply are just
  // checked for being filled in.
  EXPECT_TRUE(entersChess(room, first.token));
  EXPECT_TRUE(entersChess(room, second.token));
  EXPECT_TRUE(demoEvents.eventsOfType("PARTY_MATCH").isEmpty());  // never to the leader
  EXPECT_EQ(demo.post("/matchmaking/join", QJsonObject{{"matchId", "gone"}}).status, 404);

  // Leaving a party of two disbands it for the one left.
  demo2.post("/party/leave", QJsonObject{});
  // Waiting for the event first makes sure the disbanding is done before the party is read again.
  ASSERT_TRUE(demoEvents.waitFor("PARTY_DISBANDED"));
  EXPECT_TRUE(demo.get("/party").object().value("party").isNull());
}

TEST_F(DemoPartiesTest, ADeclineTellsTheLeaderAndALapsedInviteCannotBeAccepted) {
  DemoHttp demo(service, first.token);
  DemoHttp demo2(service, second.token);
  DemoGatewayClient demoEvents(service, first.token);
  ASSERT_TRUE(spinUntil([&] { return demoEvents.ready(); }));
  // The id is assigned twice in this test: an invitation that was declined does not stop the
  // leader from sending another to the same friend.
  QString id = demo.post("/party/invite", QJsonObject{{"friend", second.username}}).object().value("partyId").toString();
  demo2.post("/party/decline", QJsonObject{{"id", id}});
  const auto declined = demoEvents.waitFor("PARTY_INVITE_DECLINE");
  ASSERT_TRUE(declined);
  EXPECT_EQ(declined->value("d").toObject().value("user").toString(), second.username);

  id = demo.post("/party/invite", QJsonObject{{"friend", second.username}}).object().value("partyId").toString();
  // Moves the virtual clock by 61 seconds, which is past the life of an invitation; no real time
  // is spent.
  clock->advance(61'000);
  // A lapsed invitation answers 404, the same as an id that was unknown from the start.
  EXPECT_EQ(demo2.post("/party/accept", QJsonObject{{"id", id}}).status, 404);
}

TEST_F(DemoPartiesTest, AGuestJoinsByCodeIsAdmittedAndPlaysInTheHostsRoomOnly) {
  DemoHttp host(service, first.token);
  DemoHttp guest(service, QString());
  const QJsonObject created = host.post("/guestgame", QJsonObject{{"game", "chess"}}).object();
  const QString code = created.value("code").toString();
  const QString room = created.value("room").toString();
  ASSERT_FALSE(code.isEmpty());
  // Looking up a code needs no account; it tells the guest which game is behind it before joining.
  EXPECT_EQ(guest.get("/guestgame/peek", QUrlQuery{{"code", code}}).object().value("game").toString(), "chess");
  EXPECT_EQ(guest.get("/guestgame/peek", QUrlQuery{{"code", "nope"}}).status, 404);
  // Joining without consent is refused and leaves nobody waiting: the lobby further down holds
  // exactly one guest.
  EXPECT_EQ(guest.post("/guestgame/join", QJsonObject{{"code", code}, {"name", "Ali"}, {"consent", false}}).status, 400);
  // A guest never takes an account's name.
  const QJsonObject joined =
      guest.post("/guestgame/join", QJsonObject{{"code", code}, {"name", first.username}, {"consent", true}}).object();
  const QString guestId = joined.value("guestId").toString();
  // The code and the guest id together identify the guest, and the same query is used for its
  // three states: waiting, admitted and ended.
  const QUrlQuery pollQuery{{"code", code}, {"guestId", guestId}};
  EXPECT_EQ(guest.get("/guestgame/poll", pollQuery).object().value("status").toString(), "waiting");
  const QJsonArray lobby = host.get("/guestgame/lobby", QUrlQuery{{"code", code}}).object().value("guests").toArray();
  ASSERT_EQ(lobby.size(), 1);
  EXPECT_FALSE(lobby[0].toObject().value("admitted").toBool());
  // An account that is not the host gets 404, the same answer as for an unknown code, so the reply
  // does not tell it that the game exists.
  EXPECT_EQ(DemoHttp(service, second.token).get("/guestgame/lobby", QUrlQuery{{"code", code}}).status, 404);

  // Admission is what gives the guest its room and token; up to here the poll said just "waiting".
  host.post("/guestgame/admit", QJsonObject{{"code", code}, {"guestId", guestId}});
  const QJsonObject admitted = guest.get("/guestgame/poll", pollQuery).object();
  ASSERT_EQ(admitted.value("status").toString(), "admitted");
  // Compared in lower case, so a name that differs from the account's in capitals alone would fail
  // too.
  EXPECT_NE(admitted.value("name").toString().toLower(), first.username.toLower());
  EXPECT_EQ(admitted.value("room").toString(), room);
  const QString token = admitted.value("token").toString();
  EXPECT_TRUE(entersChess(room, token));
  EXPECT_TRUE(entersChess(room, first.token));
  // The guest's token is tied to the host's room, and another room turns it away.
  EXPECT_FALSE(entersChess(QStringLiteral("mm:elsewhere"), token));
  // A valid account is no pass either: the second account was not admitted to this guest game.
  EXPECT_FALSE(entersChess(room, second.token));

  host.post("/guestgame/end", QJsonObject{{"code", code}});
  EXPECT_EQ(guest.get("/guestgame/poll", pollQuery).object().value("status").toString(), "ended");
  // The same token entered this room before the host ended the game, so the refusal comes from the
  // ending.
  EXPECT_FALSE(entersChess(room, token));
}

// A guest may play under a name an account takes later: the guest's token
// still enters its guest room only, and the account gets nothing of the
// guest's.
TEST_F(DemoPartiesTest, AGuestSharingAnAccountsNameKeepsToItsOwnRoom) {
  DemoHttp host(service, first.token);
  DemoHttp anonymous(service, QString());
  const QJsonObject created = host.post("/guestgame", QJsonObject{{"game", "chess"}}).object();
  const QString code = created.value("code").toString();
  const QString guestRoom = created.value("room").toString();
  const QString guestId =
      anonymous.post("/guestgame/join", QJsonObject{{"code", code}, {"name", "Ali"}, {"consent", true}})
          .object()
          .value("guestId")
          .toString();
  host.post("/guestgame/admit", QJsonObject{{"code", code}, {"guestId", guestId}});
  const QJsonObject admitted =
      anonymous.get("/guestgame/poll", QUrlQuery{{"code", code}, {"guestId", guestId}}).object();
  // The guest keeps the name it asked for because no account has it yet. The rest of the test
  // rests on this clash of names, hence the assertion.
  ASSERT_EQ(admitted.value("name").toString(), "Ali");
  const QString guestToken = admitted.value("token").toString();

  // Registers "ali" after the guest "Ali" was admitted, so the two names differ in capitals alone.
  const QJsonObject made = anonymous
                               .post("/register", QJsonObject{{"username", "ali"}, {"password", "secret-1"},
                                                              {"email", "ali@example.com"}, {"acceptPolicy", true},
                                                              {"ageConfirmed", true}})
                               .object();
  const QString aliToken = made.value("token").toString();
  ASSERT_FALSE(aliToken.isEmpty());
  DemoHttp ali(service, aliToken);
  // The queue refuses an account that has not confirmed its age, so this has to come first.
  ASSERT_EQ(ali.post("/matchmaking/age-confirm", {}).status, 200);
  // The room comes back in the reply to the queue call itself. The "mm:" prefix checked next shows
  // it is a match room and not the guest room.
  const QString match = ali.post("/matchmaking/queue", QJsonObject{{"game", "chess"}}).object().value("room").toString();
  ASSERT_TRUE(match.startsWith("mm:"));

  // Two tokens against two rooms: each must open its own room and be refused at the other, so a
  // seat looked up by name alone would fail here.
  EXPECT_TRUE(entersChess(match, aliToken));
  EXPECT_FALSE(entersChess(match, guestToken)) << "the guest took the account's seat";
  EXPECT_TRUE(entersChess(guestRoom, guestToken));
  EXPECT_FALSE(entersChess(guestRoom, aliToken)) << "the account took the guest's seat";
}

}  // namespace

}  // namespace tavrune::devservice
