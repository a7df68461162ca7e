// A room without a usable microphone still joins, listening only, and says
// so instead of claiming an open microphone.
#include "fake_janus.h"

#include "core/media_webrtc/gst_runtime.h"
#include "core/media_webrtc/webrtc_media_room.h"
#include "core/voice_session/voice_test_env.h"

#include <gtest/gtest.h>

using namespace tavrune;
using tavrune::testing::FakeJanus;
using tavrune::testing::FakeReply;

namespace {

const MediaDevice kNoSuchMic{"tavrune-test-no-such-source", "Nowhere", MediaDeviceKind::AudioInput};

class WebRtcRoomDevices : public tavrune::testing::VoiceEnv {
 public:
  std::unique_ptr<WebRtcMediaRoom> roomWith(QList<MediaDevice> devices) {
    GstPeerSettings media;
    media.silentOutput = true;
    RoomOptions options;
    options.identity = QStringLiteral("bob");
    auto room = std::make_unique<WebRtcMediaRoom>(options, media);
    room->setDeviceLister([devices] { return devices; });
    return room;
  }

  FakeJanus janus{service};
};

TEST_F(WebRtcRoomDevices, WithoutAnInputDeviceTheRoomJoinsListenOnly) {
  auto room = roomWith({});
  tavrune::testing::await(room->connectTo(janus.roomUrl(), QStringLiteral("t")));
  EXPECT_TRUE(room->isConnected());
  EXPECT_FALSE(room->publishProblem().isEmpty());
  // The connection is there (for data and what others send) without audio.
  EXPECT_EQ(janus.count("attach"), 1);
  EXPECT_THROW(tavrune::testing::await(room->setMicrophoneEnabled(true, AudioCaptureOptions())), std::runtime_error);
  EXPECT_FALSE(room->microphoneEnabled());
  EXPECT_NO_THROW(tavrune::testing::await(room->setMicrophoneEnabled(false, AudioCaptureOptions())));
  ASSERT_TRUE(room->localParticipant().has_value());
  EXPECT_TRUE(room->localParticipant()->tracks.isEmpty());
}

TEST_F(WebRtcRoomDevices, AMicrophoneThatCannotStartIsNoOpenMicrophone) {
  if (!gstHasElement("pulsesrc") && !gstHasElement("alsasrc")) GTEST_SKIP() << "no sound-server or hardware source element";
  auto room = roomWith({kNoSuchMic});
  tavrune::testing::await(room->connectTo(janus.roomUrl(), QStringLiteral("t")));
  EXPECT_TRUE(room->isConnected());
  // A source that does not exist fails on start or on its first read.
  ASSERT_TRUE(tavrune::testing::spinUntil([&] { return !room->publishProblem().isEmpty(); }, 3000));
  EXPECT_THROW(tavrune::testing::await(room->setMicrophoneEnabled(true, AudioCaptureOptions())), std::runtime_error);
  EXPECT_FALSE(room->microphoneEnabled());
}

TEST_F(WebRtcRoomDevices, TheSessionStaysInTheRoomWithTheMicrophoneOff) {
  service.on("GET", "/livekit/token", FakeReply::json(QJsonObject{{"url", janus.roomUrl()}, {"token", "t"}}));
  VoiceSession session(&gateway, [this](const RoomOptions&) -> std::unique_ptr<MediaRoomClient> { return roomWith({}); });
  tavrune::testing::await(session.join("vc1", "Room", "Guild", "tok-b", "bob"));
  EXPECT_EQ(session.statusKey(), QStringLiteral("connected")) << session.errorText().toStdString();
  EXPECT_FALSE(session.micOn());
  EXPECT_FALSE(session.micUnavailableReason().isEmpty());
  // Unmuting asks the room again and fails the same way.
  EXPECT_THROW(tavrune::testing::await(session.toggleMic()), std::runtime_error);
  EXPECT_FALSE(session.micOn());
  tavrune::testing::await(session.leave());
}

TEST_F(WebRtcRoomDevices, ListsWhatTheDeviceSourceReports) {
  const MediaDevice speakers{"out-1", "Speakers", MediaDeviceKind::AudioOutput};
  auto room = roomWith({kNoSuchMic, speakers});
  const QList<MediaDevice> listed = tavrune::testing::await(room->enumerateDevices());
  EXPECT_EQ(listed, (QList<MediaDevice>{kNoSuchMic, speakers}));
}

}  // namespace
