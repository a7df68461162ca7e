/*
 * Drives CallService through both of its inputs, gateway events pushed as frames and canned
 * replies to its HTTP requests, and checks the outcome in the ringing call, the active call, the
 * voice session's room and the requests sent. A ring becomes the incoming call; accepting it or
 * starting a call posts to the service, and a usable reply puts the voice session in the call's
 * room. The link runs the other way too, as moving voice to another channel hangs the call up.
 * Tests that loop over cases therefore detach the calls and leave voice before each row.
 */
#include "core/call/call_service.h"

#include "core/voice_session/voice_test_env.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QSignalSpy>

using namespace tavrune;
using tavrune::testing::FakeReply;

namespace {

class CallServiceEvents : public tavrune::testing::VoiceEnv {
 protected:
  // The base SetUp has to run first, because attach needs its container, gateway and voice
  // session.
  void SetUp() override {
    VoiceEnv::SetUp();
    calls.attach(container->read(dioProvider), gateway, *voice);
  }

  // The gateway hands events out from the event loop.
  void push(const QString& type, const QJsonObject& d) {
    // The event is written out as text and goes through handleFrame, so the gateway's own parsing
    // is part of what these tests cover.
    const QJsonObject frame{{"t", type}, {"d", d}};
    gateway.handleFrame(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
    QCoreApplication::sendPostedEvents();
  }

  // A start or accept reply that puts the client in call `id`.
  static QJsonObject entry(const QString& id, const QString& kind = QStringLiteral("direct")) {
    // The token and url matter as much as the call: a reply without them is accepted but enters no
    // room, as the "accepted without media" row further down shows.
    return QJsonObject{{"call", QJsonObject{{"id", id}, {"from", "ann"}, {"kind", kind}, {"room", "call:" + id}}},
                       {"token", "mt"},
                       {"url", "wss://media"}};
  }

  // Exactly one of peer and group is filled in: a direct call goes to "ann" with an empty group, a
  // group call to "g1" with an empty peer.
  void startCall(const QString& id, const QString& kind = QStringLiteral("direct")) {
    service.on("POST", "/dm/call/start", FakeReply::json(entry(id, kind)));
    tavrune::testing::await(calls.start("bob", kind == QLatin1String("group") ? "" : "ann",
                                        kind == QLatin1String("group") ? "g1" : ""));
    drain();
  }

  // Asks for a live room as well as the matching channel id, so an id alone does not pass.
  bool inRoom(const QString& room) const { return voice->room() && voice->channelId() == room; }

  CallService calls;
};

TEST_F(CallServiceEvents, ARingIsOfferedOnlyWhileIdle) {
  QSignalSpy changed(&calls, &CallService::changed);
  push(QStringLiteral("CALL_RING"), {{"id", "c1"}, {"from", "ann"}});
  ASSERT_TRUE(calls.incoming().has_value());
  EXPECT_EQ(calls.incoming()->id, QStringLiteral("c1"));
  EXPECT_EQ(calls.incoming()->from, QStringLiteral("ann"));
  EXPECT_FALSE(calls.incoming()->isGroup());
  EXPECT_EQ(changed.count(), 1);

  // A second ring neither replaces the first nor signals: c1 stays on offer and the count stays at
  // 1.
  push(QStringLiteral("CALL_RING"), {{"id", "c2"}, {"from", "ben"}, {"kind", "group"}});
  EXPECT_EQ(calls.incoming()->id, QStringLiteral("c1"));
  EXPECT_EQ(changed.count(), 1);
}

// The signal does not prove that state changed. An end for an unknown id still emits once, while
// the ring for c1 stays.
TEST_F(CallServiceEvents, AnEndForAnotherCallNotifiesAndChangesNothing) {
  push(QStringLiteral("CALL_RING"), {{"id", "c1"}, {"from", "ann"}});
  QSignalSpy changed(&calls, &CallService::changed);
  push(QStringLiteral("CALL_ENDED"), {{"id", "other"}});
  EXPECT_EQ(changed.count(), 1);
  EXPECT_TRUE(calls.incoming().has_value());

  push(QStringLiteral("CALL_DECLINED"), {{"id", "c1"}});
  EXPECT_FALSE(calls.incoming().has_value());
  // An event type that has nothing to do with calls stays silent even when its id matches, so the
  // total is 2: one for "other", one for the decline.
  push(QStringLiteral("MESSAGE_CREATE"), {{"id", "c1"}});
  EXPECT_EQ(changed.count(), 2);
}

// Detaching drops the ring locally with one signal and sends no decline for it.
TEST_F(CallServiceEvents, DetachForgetsTheCallAndStopsListening) {
  push(QStringLiteral("CALL_RING"), {{"id", "c1"}, {"from", "ann"}});
  QSignalSpy changed(&calls, &CallService::changed);
  calls.detach();
  EXPECT_FALSE(calls.attached());
  EXPECT_FALSE(calls.incoming().has_value());
  EXPECT_EQ(changed.count(), 1);

  push(QStringLiteral("CALL_RING"), {{"id", "c2"}, {"from", "ben"}});
  EXPECT_FALSE(calls.incoming().has_value());
  EXPECT_EQ(service.requests().size(), 0);  // nothing sent to the service
}

// SetUp has already attached once, so this is a second attach to the same gateway without a detach
// in between.
TEST_F(CallServiceEvents, AttachingAgainReplacesTheSubscription) {
  calls.attach(container->read(dioProvider), gateway, *voice);
  QSignalSpy changed(&calls, &CallService::changed);
  push(QStringLiteral("CALL_RING"), {{"id", "c1"}, {"from", "ann"}});
  EXPECT_EQ(changed.count(), 1);
}

// The conversation pages' call button: the service's answer decides, and a
// call that started puts the voice session in its room.
TEST_F(CallServiceEvents, StartPostsThePeerOrGroupAndJoinsTheCallsRoom) {
  // `result` is what start returns: nullopt when there is nothing to report, otherwise the text of
  // the failure. It does not tell whether a room was entered, which is why `joined` is kept apart.
  struct Case {
    const char* name;
    QString peer, group;
    FakeReply reply;
    QJsonObject body;
    std::optional<QString> result;
    bool joined;
  };
  const QJsonObject started{{"call", QJsonObject{{"id", "c7"}, {"from", "bob"}, {"room", "call:c7"}}},
                            {"token", "mt"},
                            {"url", "wss://media"}};
  // The service's own error text is passed on when there is one, so 409 gives "user_busy"; a 500
  // without one falls back to "error_short". The last row has a call but no token or url: no
  // error, yet no active call.
  const QList<Case> cases{
      {"a direct call", "ada", "", FakeReply::json(started), {{"peer", "ada"}}, std::nullopt, true},
      {"a group call", "", "g1", FakeReply::json(started), {{"group", "g1"}}, std::nullopt, true},
      {"refused with a reason", "ada", "", FakeReply::error("user_busy", 409), {{"peer", "ada"}}, "user_busy", false},
      {"refused without one", "ada", "", FakeReply::json(QJsonObject{}, 500), {{"peer", "ada"}}, "error_short", false},
      {"accepted without media", "ada", "", FakeReply::json(QJsonObject{{"call", QJsonObject{{"id", "c8"}}}}),
       {{"peer", "ada"}}, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The detach comes before the leave because an attached service hangs up when voice moves away
    // from the call's room, and that must not spill into the next row.
    calls.detach();
    tavrune::testing::await(voice->leave());
    calls.attach(container->read(dioProvider), gateway, *voice);
    service.on("POST", "/dm/call/start", c.reply);
    const std::optional<QString> result = tavrune::testing::await(calls.start("bob", c.peer, c.group));
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(service.last("POST", "/dm/call/start")->jsonObject(), c.body);
    // The busy flag has to drop on every outcome, refusals included.
    EXPECT_FALSE(calls.busy());
    EXPECT_EQ(calls.active().has_value(), c.joined);
    if (c.joined) EXPECT_EQ(voice->channelId(), QStringLiteral("call:c7"));
  }

  // Not attached (signed out): nothing is asked.
  calls.detach();
  CallService unattached;
  // The rows above have already posted to this path, so the check compares with the count so far
  // instead of with 0.
  const int before = service.count("POST", "/dm/call/start");
  EXPECT_EQ(tavrune::testing::await(unattached.start("bob", "ada", "")), std::nullopt);
  EXPECT_EQ(service.count("POST", "/dm/call/start"), before);
}

// The service may say a call is over before its start or accept reply
// arrives; the client must not walk into the dead call's room.
TEST_F(CallServiceEvents, AnEndThatBeatsTheReplyKeepsTheClientOut) {
  struct Case {
    const char* name;
    bool accepting;
    QString event;
    QString kind;
    bool entered;
  };
  // A decline ends a direct call, but in a group it speaks for one invitee only, so the last row
  // still enters the room.
  const QList<Case> cases{
      {"start, then the peer declines", false, "CALL_DECLINED", "direct", false},
      {"start, then the call ends", false, "CALL_ENDED", "direct", false},
      {"accept, then the caller hangs up", true, "CALL_ENDED", "direct", false},
      {"a group start, one invitee declines", false, "CALL_DECLINED", "group", true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets its own id, r1 to r4, so an end remembered from one row cannot keep the client
    // out of the next.
    const QString id = QStringLiteral("r%1").arg(++n);
    calls.detach();
    tavrune::testing::await(voice->leave());
    calls.attach(container->read(dioProvider), gateway, *voice);
    const QString path = c.accepting ? "/dm/call/accept" : "/dm/call/start";
    // Holding the reply keeps the request open, which leaves a gap to push the event into.
    service.on("POST", path, FakeReply::held());
    // Accepting needs a ringing call; without this push no request would be sent and the wait
    // below would fail.
    if (c.accepting) push(QStringLiteral("CALL_RING"), {{"id", id}, {"from", "ann"}});
    // Starts at a value that no row expects, so a nullopt at the end proves that the coroutine
    // finished and assigned it.
    std::optional<QString> result = QStringLiteral("unset");
    // Launched instead of awaited, because the test itself must go on to push the event and
    // release the reply. The lambda captures locals by reference, so the task is awaited before
    // the row ends.
    auto task = tavrune::testing::launch([&]() -> QCoro::Task<> {
      QCoro::Task<std::optional<QString>> asked = c.accepting ? calls.accept("bob") : calls.start("bob", "ann", "");
      result = co_await asked;
    });
    // The event may only go out once the request has reached the service; pushed earlier, it would
    // not be overtaking a reply.
    ASSERT_TRUE(tavrune::testing::spinUntil([this] { return service.heldCount() == 1; }));
    // In the start rows the client cannot know this id yet, since it comes with the reply released
    // below. The end therefore has to be remembered and compared when the reply arrives.
    push(c.event, {{"id", id}});
    service.releaseHeld(FakeReply::json(entry(id, c.kind)));
    tavrune::testing::await(std::move(task));
    drain();
    // Losing the race is not an error for the user, so nothing is reported.
    EXPECT_EQ(result, std::nullopt);
    EXPECT_FALSE(calls.busy());
    EXPECT_EQ(calls.active().has_value(), c.entered);
    EXPECT_EQ(inRoom("call:" + id), c.entered);
  }
}

TEST_F(CallServiceEvents, StartingDuringACallEndsTheOldOneFirst) {
  service.on("POST", "/dm/call/end", FakeReply::json(QJsonObject{}));
  startCall("c1");
  ASSERT_TRUE(inRoom("call:c1"));
  startCall("c2");
  ASSERT_TRUE(calls.active().has_value());
  EXPECT_EQ(calls.active()->id, QStringLiteral("c2"));
  EXPECT_TRUE(inRoom("call:c2"));
  // Exactly one end is sent and it names c1. A second would mean that the move between rooms was
  // also taken for a hang-up.
  const QList<tavrune::testing::RecordedRequest> ends = service.requestsTo("POST", "/dm/call/end");
  ASSERT_EQ(ends.size(), 1);
  EXPECT_EQ(ends.first().jsonObject(), (QJsonObject{{"id", "c1"}}));
}

// The client joins and watches one room name, "call:" and the id, whatever
// the reply's own `room` says; a call without an id is not entered.
TEST_F(CallServiceEvents, TheCallsRoomIsNamedAfterItsId) {
  struct Case {
    const char* name;
    QJsonObject call;
    QString room;  // "" when the call is not entered
  };
  // The reply's room is ignored: "lobby" with id c5 still gives "call:c5". Without an id the name
  // would be a bare "call:", so the call is not entered, again without an error.
  const QList<Case> cases{
      {"as the service names it", {{"id", "c3"}, {"room", "call:c3"}}, "call:c3"},
      {"no room in the reply", {{"id", "c4"}}, "call:c4"},
      {"another room in the reply", {{"id", "c5"}, {"room", "lobby"}}, "call:c5"},
      {"no id", {{"room", "call:"}}, ""},
  };
  service.on("POST", "/dm/call/end", FakeReply::json(QJsonObject{}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.detach();
    tavrune::testing::await(voice->leave());
    calls.attach(container->read(dioProvider), gateway, *voice);
    // Clears what earlier rows and the reset above may have sent, so the count of ends below
    // belongs to this row.
    service.clearLog();
    service.on("POST", "/dm/call/start",
               FakeReply::json(QJsonObject{{"call", c.call}, {"token", "mt"}, {"url", "wss://media"}}));
    EXPECT_EQ(tavrune::testing::await(calls.start("bob", "ann", "")), std::nullopt);
    drain();
    EXPECT_EQ(calls.active().has_value(), !c.room.isEmpty());
    if (!c.room.isEmpty()) EXPECT_TRUE(inRoom(c.room));
    // If the name joined and the name watched differed, the service would take its own join for a
    // departure and post an end.
    EXPECT_EQ(service.count("POST", "/dm/call/end"), 0);
  }
}

// The same decline event that ends a direct call leaves a group call running, so the kind in the
// start reply has to be kept with the active call.
TEST_F(CallServiceEvents, OnlyTheEndOfAGroupCallEndsIt) {
  service.on("POST", "/dm/call/end", FakeReply::json(QJsonObject{}));
  startCall("g7", "group");
  push(QStringLiteral("CALL_DECLINED"), {{"id", "g7"}});
  drain();
  EXPECT_TRUE(calls.active().has_value());
  EXPECT_TRUE(inRoom("call:g7"));
  push(QStringLiteral("CALL_ENDED"), {{"id", "g7"}});
  drain();
  EXPECT_FALSE(calls.active().has_value());
  EXPECT_FALSE(inRoom("call:g7"));

  // A direct call ends with the peer's decline, and the room left after it
  // sends no end of its own.
  startCall("d8");
  push(QStringLiteral("CALL_DECLINED"), {{"id", "d8"}});
  drain();
  EXPECT_FALSE(calls.active().has_value());
  EXPECT_FALSE(inRoom("call:d8"));
  // The count spans the whole test: the group call, ended from the other side, was not answered
  // with an end either.
  EXPECT_EQ(service.count("POST", "/dm/call/end"), 0);
}

TEST_F(CallServiceEvents, AcceptJoinsTheRingingCallOrSaysWhy) {
  struct Case {
    const char* name;
    FakeReply reply;
    std::optional<QString> result;
    bool joined;
  };
  // Here the status decides, not the text: "call not found" is silent with 410, because the call
  // is simply over, but gives "error_short" with 404. Unlike start, accept does not hand on the
  // service's wording.
  const QList<Case> cases{
      {"taken", FakeReply::json(entry("a1")), std::nullopt, true},
      {"gone meanwhile", FakeReply::error("call not found", 410), std::nullopt, false},
      {"refused", FakeReply::error("call not found", 404), "error_short", false},
      {"server trouble", FakeReply::json(QJsonObject{}, 500), "error_short", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.detach();
    tavrune::testing::await(voice->leave());
    calls.attach(container->read(dioProvider), gateway, *voice);
    push(QStringLiteral("CALL_RING"), {{"id", "a1"}, {"from", "ann"}});
    service.on("POST", "/dm/call/accept", c.reply);
    EXPECT_EQ(tavrune::testing::await(calls.accept("bob")), c.result);
    EXPECT_EQ(service.last("POST", "/dm/call/accept")->jsonObject(), (QJsonObject{{"id", "a1"}}));
    // The ring goes away whatever the reply was, so a failed accept cannot be tried again on the
    // same ring.
    EXPECT_FALSE(calls.incoming().has_value());
    EXPECT_FALSE(calls.busy());
    EXPECT_EQ(calls.active().has_value(), c.joined);
    if (c.joined) {
      EXPECT_TRUE(inRoom("call:a1"));
      EXPECT_EQ(voice->channelName(), QStringLiteral("ann"));  // titled after the caller
    }
  }

  // Nothing ringing: nothing is asked.
  const int before = service.count("POST", "/dm/call/accept");
  // Each row has used up its ring, so nothing is on offer at this point.
  EXPECT_EQ(tavrune::testing::await(calls.accept("bob")), std::nullopt);
  EXPECT_EQ(service.count("POST", "/dm/call/accept"), before);
}

TEST_F(CallServiceEvents, DeclineDropsTheRingAtOnceAndTellsTheService) {
  service.on("POST", "/dm/call/decline", FakeReply::json(QJsonObject{}));
  push(QStringLiteral("CALL_RING"), {{"id", "d1"}, {"from", "ann"}});
  QSignalSpy changed(&calls, &CallService::changed);
  // decline is not awaited: the ring and the signal are checked straight after the call, while the
  // request goes out later and has to be waited for.
  calls.decline();
  EXPECT_FALSE(calls.incoming().has_value());
  EXPECT_EQ(changed.count(), 1);
  ASSERT_TRUE(tavrune::testing::spinUntil([this] { return service.count("POST", "/dm/call/decline") == 1; }));
  EXPECT_EQ(service.last("POST", "/dm/call/decline")->jsonObject(), (QJsonObject{{"id", "d1"}}));
  EXPECT_FALSE(voice->room());
}

TEST_F(CallServiceEvents, JoiningAGuildChannelHangsUpTheCall) {
  service.on("POST", "/dm/call/end", FakeReply::json(QJsonObject{}));
  startCall("j1");
  // The move to v1 goes through the voice session alone, so the call service has to notice by
  // itself that its room was left and post the end.
  tavrune::testing::await(joinChannel("v1"));
  drain();
  EXPECT_FALSE(calls.active().has_value());
  ASSERT_TRUE(tavrune::testing::spinUntil([this] { return service.count("POST", "/dm/call/end") == 1; }));
  EXPECT_EQ(service.last("POST", "/dm/call/end")->jsonObject(), (QJsonObject{{"id", "j1"}}));
}

}  // namespace
