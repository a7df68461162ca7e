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
  void SetUp() override {
    VoiceEnv::SetUp();
    calls.attach(container->read(dioProvider), gateway, *voice);
  }

  // The gateway hands events out from the event loop.
  void push(const QString& type, const QJsonObject& d) {
    const QJsonObject frame{{"t", type}, {"d", d}};
    gateway.handleFrame(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
    QCoreApplication::sendPostedEvents();
  }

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

  push(QStringLiteral("CALL_RING"), {{"id", "c2"}, {"from", "ben"}, {"kind", "group"}});
  EXPECT_EQ(calls.incoming()->id, QStringLiteral("c1"));
  EXPECT_EQ(changed.count(), 1);
}

TEST_F(CallServiceEvents, AnEndForAnotherCallNotifiesAndChangesNothing) {
  push(QStringLiteral("CALL_RING"), {{"id", "c1"}, {"from", "ann"}});
  QSignalSpy changed(&calls, &CallService::changed);
  push(QStringLiteral("CALL_ENDED"), {{"id", "other"}});
  EXPECT_EQ(changed.count(), 1);
  EXPECT_TRUE(calls.incoming().has_value());

  push(QStringLiteral("CALL_DECLINED"), {{"id", "c1"}});
  EXPECT_FALSE(calls.incoming().has_value());
  push(QStringLiteral("MESSAGE_CREATE"), {{"id", "c1"}});
  EXPECT_EQ(changed.count(), 2);
}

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

TEST_F(CallServiceEvents, AttachingAgainReplacesTheSubscription) {
  calls.attach(container->read(dioProvider), gateway, *voice);
  QSignalSpy changed(&calls, &CallService::changed);
  push(QStringLiteral("CALL_RING"), {{"id", "c1"}, {"from", "ann"}});
  EXPECT_EQ(changed.count(), 1);
}

// The conversation pages' call button: the service's answer decides, and a
// call that started puts the voice session in its room.
TEST_F(CallServiceEvents, StartPostsThePeerOrGroupAndJoinsTheCallsRoom) {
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
    calls.detach();
    tavrune::testing::await(voice->leave());
    calls.attach(container->read(dioProvider), gateway, *voice);
    service.on("POST", "/dm/call/start", c.reply);
    const std::optional<QString> result = tavrune::testing::await(calls.start("bob", c.peer, c.group));
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(service.last("POST", "/dm/call/start")->jsonObject(), c.body);
    EXPECT_FALSE(calls.busy());
    EXPECT_EQ(calls.active().has_value(), c.joined);
    if (c.joined) EXPECT_EQ(voice->channelId(), QStringLiteral("call:c7"));
  }

  // Not attached (signed out): nothing is asked.
  calls.detach();
  CallService unattached;
  const int before = service.count("POST", "/dm/call/start");
  EXPECT_EQ(tavrune::testing::await(unattached.start("bob", "ada", "")), std::nullopt);
  EXPECT_EQ(service.count("POST", "/dm/call/start"), before);
}

}  // namespace
