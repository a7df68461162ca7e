// The two demo accounts call each other through the stand-in: each side's
// events reach its own connection, and each gets the way into the call's
// room under its own name.
#include "demo_data.h"
#include "devservice/demo_client.h"

#include <gtest/gtest.h>

namespace tavrune::devservice {

namespace {

using devservice_tests::DemoGatewayClient;
using devservice_tests::DemoHttp;
using devservice_tests::DemoReply;
using tavrune::testing::FakeService;

class DemoCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installDemoData(service, first);
    firstGateway = std::make_unique<DemoGatewayClient>(service, first.token);
    secondGateway = std::make_unique<DemoGatewayClient>(service, second.token);
    ASSERT_TRUE(firstGateway->ready() && secondGateway->ready());
  }

  // Matches events by call id, so a wait can't be ended by another call's event. The id is copied
  // into the filter.
  static auto about(const QString& id) {
    return [id](const QJsonObject& e) { return e.value("d").toObject().value("id").toString() == id; };
  }

  // The service is declared before the clients and gateways that use it, so it is destroyed after
  // them.
  const DemoAccount first;
  const DemoAccount second = secondDemoAccount(first);
  FakeService service;
  DemoHttp firstHttp{service, first.token};
  DemoHttp secondHttp{service, second.token};
  std::unique_ptr<DemoGatewayClient> firstGateway;
  std::unique_ptr<DemoGatewayClient> secondGateway;
};

// Follows one call from ring to hang-up, checking at each step that the other side is told.
TEST_F(DemoCallsTest, ADirectCallRingsThePeerWhoTakesItAndHangsUp) {
  const DemoReply started = firstHttp.post("/dm/call/start", QJsonObject{{"peer", second.username}});
  ASSERT_EQ(started.status, 200);
  const QJsonObject call = started.object().value("call").toObject();
  const QString id = call.value("id").toString();
  ASSERT_FALSE(id.isEmpty());
  EXPECT_EQ(call.value("room").toString(), "call:" + id);
  // The room's own token is the account's name, then the room: for id 7 and a caller named demo it
  // reads "demo:call:7". The callee's token below differs only in the name.
  EXPECT_EQ(started.object().value("token").toString(), first.username + ":call:" + id);

  const auto ring = secondGateway->waitFor("CALL_RING", about(id));
  ASSERT_TRUE(ring);
  EXPECT_EQ(ring->value("d").toObject().value("from").toString(), first.username);
  // Checked after the peer's ring has come in, so the ring has already been sent by then.
  EXPECT_TRUE(firstGateway->eventsOfType("CALL_RING").isEmpty());

  const DemoReply taken = secondHttp.post("/dm/call/accept", QJsonObject{{"id", id}});
  ASSERT_EQ(taken.status, 200);
  EXPECT_EQ(taken.object().value("token").toString(), second.username + ":call:" + id) << "the callee's own token";
  EXPECT_EQ(taken.object().value("url").toString(), started.object().value("url").toString()) << "one room for both";
  EXPECT_TRUE(firstGateway->waitFor("CALL_ACCEPTED", about(id)));

  ASSERT_EQ(secondHttp.post("/dm/call/end", QJsonObject{{"id", id}}).status, 200);
  EXPECT_TRUE(firstGateway->waitFor("CALL_ENDED", about(id)));
  EXPECT_EQ(secondHttp.post("/dm/call/accept", QJsonObject{{"id", id}}).status, 410) << "the call is gone";
}

// A group call outlasts a single refusal as long as someone else could still answer. Here the
// second account is the only other one that can, so its decline brings both CALL_DECLINED and
// CALL_ENDED to the caller.
TEST_F(DemoCallsTest, AGroupCallEndsForTheCallerOnlyWhenEveryoneWhoCanAnswerSaidNo) {
  const DemoReply started = firstHttp.post("/dm/call/start", QJsonObject{{"group", "1"}});
  ASSERT_EQ(started.status, 200);
  const QString id = started.object().value("call").toObject().value("id").toString();
  EXPECT_EQ(started.object().value("call").toObject().value("kind").toString(), "group");
  ASSERT_TRUE(secondGateway->waitFor("CALL_RING", about(id)));
  ASSERT_EQ(secondHttp.post("/dm/call/decline", QJsonObject{{"id", id}}).status, 200);
  EXPECT_TRUE(firstGateway->waitFor("CALL_DECLINED", about(id)));
  // The other members are made-up people who never answer.
  EXPECT_TRUE(firstGateway->waitFor("CALL_ENDED", about(id)));
}

TEST_F(DemoCallsTest, OnlyTheCallsPeopleMayAnswerIt) {
  const DemoReply started = firstHttp.post("/dm/call/start", QJsonObject{{"peer", "ayse"}});
  const QString id = started.object().value("call").toObject().value("id").toString();
  // The second account is no party to this call, and gets the same 410 as for a call that has
  // ended.
  EXPECT_EQ(secondHttp.post("/dm/call/accept", QJsonObject{{"id", id}}).status, 410);
  // Calling oneself is a bad request, not a call that rings nobody.
  EXPECT_EQ(firstHttp.post("/dm/call/start", QJsonObject{{"peer", first.username}}).status, 400);
}

// With a media server named, each side gets a signed token of its own for
// the server's room, so two clients in two processes meet there.
TEST(DemoCallsMedia, WithAMediaServerEachSideGetsItsOwnSignedToken) {
  qputenv("TAVRUNE_JANUS_URL", "ws://media.test:8188");
  const DemoAccount first;
  const DemoAccount second = secondDemoAccount(first);
  FakeService service;
  installDemoData(service, first);
  qunsetenv("TAVRUNE_JANUS_URL");
  DemoHttp firstHttp{service, first.token};
  DemoHttp secondHttp{service, second.token};
  const DemoReply started = firstHttp.post("/dm/call/start", QJsonObject{{"peer", second.username}});
  ASSERT_EQ(started.status, 200);
  const QString id = started.object().value("call").toObject().value("id").toString();
  const DemoReply taken = secondHttp.post("/dm/call/accept", QJsonObject{{"id", id}});
  ASSERT_EQ(taken.status, 200);
  for (const DemoReply* reply : {&started, &taken}) {
    // Both sides are sent to the same room of the named server, so only their tokens tell them
    // apart.
    EXPECT_EQ(reply->object().value("url").toString(), "ws://media.test:8188/?room=1234");
    EXPECT_FALSE(reply->object().value("token").toString().startsWith(first.username + ":"))
        << "a signed token, not the in-process room's";
  }
  // A shared token would let both in under one identity.
  EXPECT_NE(started.object().value("token"), taken.object().value("token"));
}

}  // namespace

}  // namespace tavrune::devservice
