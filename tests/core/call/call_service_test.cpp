#include "core/call/call_service.h"

#include "core/voice_session/voice_test_env.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QSignalSpy>

using namespace tavrune;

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

}  // namespace
