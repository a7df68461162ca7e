// A room whose connection the server ends reports it the way the voice
// session's reconnect expects, and connects again on the same object.
#include "support/fake_janus.h"

#include "core/media_webrtc/janus_signalling.h"
#include "core/media_webrtc/webrtc_media_room.h"
#include "core/voice_session/voice_test_env.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace tavrune;
using tavrune::testing::FakeJanus;
using tavrune::testing::FakeReply;
using tavrune::testing::spinUntil;

namespace {

GstPeerSettings quietMedia() {
  GstPeerSettings media;
  media.testTone = true;
  media.silentOutput = true;
  return media;
}

class WebRtcRoomLoss : public tavrune::testing::VoiceEnv {
 public:
  void SetUp() override {
    VoiceEnv::SetUp();
    RoomOptions options;
    options.identity = QStringLiteral("bob");
    room = std::make_unique<WebRtcMediaRoom>(options, quietMedia());
    tavrune::testing::await(room->connectTo(janus.roomUrl(), QStringLiteral("t")));
    ASSERT_TRUE(room->isConnected());
    ASSERT_NE(janus.publisherHandle(), 0);
  }
  void TearDown() override {
    room.reset();
    VoiceEnv::TearDown();
  }

  void moveClock(qint64 ms) { advance(ms); }

  FakeJanus janus{service};
  std::unique_ptr<WebRtcMediaRoom> room;
};

struct RoomLossCase {
  const char* name;
  std::function<void(WebRtcRoomLoss&)> cause;
};

class WebRtcRoomLossBy : public WebRtcRoomLoss, public ::testing::WithParamInterface<RoomLossCase> {};

TEST_P(WebRtcRoomLossBy, EndsTheConnectionAndReportsItDisconnected) {
  QSignalSpy disconnected(room.get(), &MediaRoomClient::disconnected);
  GetParam().cause(*this);
  ASSERT_TRUE(spinUntil([&] { return disconnected.count() > 0; }, 3000)) << GetParam().name;
  EXPECT_FALSE(room->isConnected());
  EXPECT_FALSE(room->lossReason().isEmpty());
  EXPECT_FALSE(room->localParticipant().has_value());
  spinUntil([] { return false; }, 100);
  EXPECT_EQ(disconnected.count(), 1);
  // A leave afterwards is quiet: the session already heard of the loss.
  tavrune::testing::await(room->leave());
  EXPECT_EQ(disconnected.count(), 1);
}

// An owner that lets the room go as it hears of the loss (a broadcast that
// ends with its room) must not take the connection's socket with it while
// the socket is still reporting.
TEST_P(WebRtcRoomLossBy, TheRoomMayGoAsItReportsTheLoss) {
  bool gone = false;
  QObject::connect(room.get(), &MediaRoomClient::disconnected, [&] {
    room.reset();
    gone = true;
  });
  GetParam().cause(*this);
  ASSERT_TRUE(spinUntil([&] { return gone; }, 3000)) << GetParam().name;
  // What was left to the event loop goes too.
  spinUntil([] { return false; }, 100);
  EXPECT_EQ(room, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    ServerSide, WebRtcRoomLossBy,
    ::testing::Values(RoomLossCase{"publisher_hung_up", [](WebRtcRoomLoss& t) { t.janus.hangUp(t.janus.publisherHandle()); }},
                      RoomLossCase{"socket_closed", [](WebRtcRoomLoss& t) { t.janus.closeSockets(); }},
                      RoomLossCase{"session_timed_out", [](WebRtcRoomLoss& t) { t.janus.timeOutSession(); }},
                      RoomLossCase{"server_stopped_answering",
                                   [](WebRtcRoomLoss& t) {
                                     t.janus.setAnswerKeepAlives(false);
                                     t.moveClock(JanusSignalling::kKeepAliveMs);
                                     t.moveClock(JanusSignalling::kKeepAliveAnswerMs);
                                   }}),
    [](const ::testing::TestParamInfo<RoomLossCase>& info) { return std::string(info.param.name); });

TEST_F(WebRtcRoomLoss, AnotherHandleHangingUpLeavesTheRoomConnected) {
  QSignalSpy disconnected(room.get(), &MediaRoomClient::disconnected);
  janus.hangUp(janus.publisherHandle() + 100);
  spinUntil([] { return false; }, 200);
  EXPECT_EQ(disconnected.count(), 0);
  EXPECT_TRUE(room->isConnected());
}

TEST_F(WebRtcRoomLoss, ConnectsAgainOnTheSameObjectAfterALoss) {
  QSignalSpy connected(room.get(), &MediaRoomClient::connected);
  janus.hangUp(janus.publisherHandle());
  ASSERT_TRUE(spinUntil([&] { return !room->isConnected(); }, 3000));
  const qint64 before = janus.publisherHandle();
  tavrune::testing::await(room->connectTo(janus.roomUrl(), QStringLiteral("t")));
  EXPECT_TRUE(room->isConnected());
  EXPECT_EQ(connected.count(), 1);
  EXPECT_TRUE(room->lossReason().isEmpty());
  EXPECT_EQ(janus.count("create"), 2);
  EXPECT_NE(janus.publisherHandle(), before);
}

// The whole path: the session sees the loss, shows its reconnect progress and
// is back in the room once its first attempt runs.
TEST_F(WebRtcRoomLoss, TheVoiceSessionReconnectsAfterTheServerHungUp) {
  service.on("GET", "/livekit/token", FakeReply::json(QJsonObject{{"url", janus.roomUrl()}, {"token", "t"}}));
  VoiceSession session(&gateway, [](const RoomOptions& options) -> std::unique_ptr<MediaRoomClient> {
    return std::make_unique<WebRtcMediaRoom>(options, quietMedia());
  });
  tavrune::testing::await(session.join("vc1", "Room", "Guild", "tok-b", "bob"));
  ASSERT_EQ(session.statusKey(), QStringLiteral("connected")) << session.errorText().toStdString();
  auto* webrtc = qobject_cast<WebRtcMediaRoom*>(session.room());
  ASSERT_NE(webrtc, nullptr);

  const int sessionsBefore = janus.count("create");
  janus.hangUp(janus.publisherHandle());
  ASSERT_TRUE(spinUntil([&] { return session.reconnectPending(); }, 3000));
  EXPECT_EQ(session.statusKey(), QString());
  EXPECT_EQ(session.reconnectAttempts(), 1);
  EXPECT_EQ(session.room(), webrtc);

  advance(2000);
  ASSERT_TRUE(spinUntil([&] { return session.statusKey() == QLatin1String("connected"); }, 5000))
      << session.errorText().toStdString();
  EXPECT_EQ(session.reconnectAttempts(), 0);
  EXPECT_TRUE(webrtc->isConnected());
  EXPECT_EQ(janus.count("create"), sessionsBefore + 1);
  tavrune::testing::await(session.leave());
}

}  // namespace
