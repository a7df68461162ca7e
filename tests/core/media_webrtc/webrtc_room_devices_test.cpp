// A room without a usable microphone still joins, listening only, and says
// so instead of claiming an open microphone.
#include "support/fake_janus.h"

#include "core/media_webrtc/gst_runtime.h"
#include "core/media_webrtc/webrtc_media_room.h"
#include "core/voice_session/voice_test_env.h"

#include <QJsonArray>

#include <algorithm>
#include <array>
#include <memory>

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

TEST_F(WebRtcRoomDevices, AMicrophonePluggedInBeforeTheConnectionIsUpLeavesTheRoomListeningMeanwhile) {
  if (!gstHasElement("pulsesrc") && !gstHasElement("alsasrc")) GTEST_SKIP() << "no sound-server or hardware source element";
  auto devices = std::make_shared<QList<MediaDevice>>();
  GstPeerSettings media;
  media.silentOutput = true;
  RoomOptions options;
  options.identity = QStringLiteral("bob");
  WebRtcMediaRoom room(options, media);
  room.setDeviceLister([devices] { return *devices; });
  tavrune::testing::await(room.connectTo(janus.roomUrl(), QStringLiteral("t")));
  const QString listening = room.publishProblem();
  ASSERT_FALSE(listening.isEmpty());
  // The connection never comes up here (the stand-in negotiates no media),
  // so the new device waits and the room keeps sending silence.
  devices->append(kNoSuchMic);
  room.onDevicesChanged(*devices);
  tavrune::testing::spinUntil([] { return false; }, 300);
  EXPECT_TRUE(room.isConnected());
  EXPECT_FALSE(room.publishProblem().isEmpty());
  EXPECT_THROW(tavrune::testing::await(room.setMicrophoneEnabled(true, AudioCaptureOptions())), std::runtime_error);
  // And it goes away again without trouble.
  devices->clear();
  room.onDevicesChanged(*devices);
  EXPECT_TRUE(room.isConnected());
  EXPECT_FALSE(room.publishProblem().isEmpty());
}

TEST_F(WebRtcRoomDevices, ListsWhatTheDeviceSourceReports) {
  const MediaDevice speakers{"out-1", "Speakers", MediaDeviceKind::AudioOutput};
  auto room = roomWith({kNoSuchMic, speakers});
  const QList<MediaDevice> listed = tavrune::testing::await(room->enumerateDevices());
  EXPECT_EQ(listed, (QList<MediaDevice>{kNoSuchMic, speakers}));
}

}  // namespace

namespace {

// Camera and screen: the feed the server is asked for, and the failures the
// session passes on to the user.
class WebRtcRoomVideo : public WebRtcRoomDevices {
 public:
  static std::unique_ptr<WebRtcMediaRoom> videoRoom(bool testVideo) {
    GstPeerSettings media;
    media.testTone = true;
    media.silentOutput = true;
    media.testVideo = testVideo;
    RoomOptions options;
    options.identity = QStringLiteral("bob");
    auto room = std::make_unique<WebRtcMediaRoom>(options, media);
    room->setDeviceLister([] { return QList<MediaDevice>(); });
    return room;
  }

  std::unique_ptr<WebRtcMediaRoom> connectedRoom(bool testVideo) {
    auto room = videoRoom(testVideo);
    tavrune::testing::await(room->connectTo(janus.roomUrl(), QStringLiteral("t")));
    return room;
  }

  // A session in a room of the stand-in media server, with test pictures
  // for the camera.
  std::unique_ptr<VoiceSession> sessionInRoom() {
    service.on("GET", "/livekit/token", FakeReply::json(QJsonObject{{"url", janus.roomUrl()}, {"token", "t"}}));
    auto session = std::make_unique<VoiceSession>(
        &gateway, [](const RoomOptions&) -> std::unique_ptr<MediaRoomClient> { return videoRoom(true); });
    tavrune::testing::await(session->join("vc1", "Room", "Guild", "tok-b", "bob"));
    EXPECT_EQ(session->statusKey(), QStringLiteral("connected")) << session->errorText().toStdString();
    return session;
  }

  // Handles attached beyond the publisher's and not given back.
  int heldVideoHandles() const { return janus.count("attach") - 1 - janus.count("detach"); }

  QList<QJsonObject> requests(const QString& request) const {
    QList<QJsonObject> out;
    for (const QJsonObject& m : janus.received()) {
      if (m.value("body").toObject().value("request").toString() == request) out.append(m);
    }
    return out;
  }

  // The configure that carries a video offer, empty before it went out.
  QJsonObject videoConfigure() const {
    for (const QJsonObject& m : requests("configure")) {
      if (m.value("body").toObject().value("video").toBool()) return m;
    }
    return {};
  }

  static bool hasTrack(const WebRtcMediaRoom& room, TrackSource source) {
    const std::optional<ParticipantInfo> me = room.localParticipant();
    if (!me) return false;
    for (const TrackPublication& t : me->tracks) {
      if (t.source == source && t.kind == TrackKind::Video) return true;
    }
    return false;
  }
};

TEST_F(WebRtcRoomVideo, ACameraIsAFeedOfItsOwnUnderTheSameName) {
  auto room = connectedRoom(true);
  VideoCaptureOptions camera;
  camera.width = 320;
  camera.height = 240;
  tavrune::testing::await(room->setCameraEnabled(true, camera));
  EXPECT_TRUE(hasTrack(*room, TrackSource::Camera));
  const QList<QJsonObject> joins = requests("join");
  ASSERT_EQ(joins.size(), 2);
  EXPECT_EQ(joins[1].value("body").toObject().value("display").toString(), QStringLiteral("bob"));
  EXPECT_NE(joins[1].value("handle_id"), joins[0].value("handle_id"));
  // The offer goes out with the stream described as a camera.
  ASSERT_TRUE(tavrune::testing::spinUntil([&] { return !videoConfigure().isEmpty(); }, 3000));
  const QJsonObject configure = videoConfigure();
  EXPECT_TRUE(configure.value("jsep").toObject().value("sdp").toString().contains("VP8"));
  const QJsonArray descriptions = configure.value("body").toObject().value("descriptions").toArray();
  ASSERT_EQ(descriptions.size(), 1);
  EXPECT_EQ(descriptions[0].toObject().value("description").toString(), QStringLiteral("camera"));

  const qint64 cameraHandle = static_cast<qint64>(joins[1].value("handle_id").toDouble());
  tavrune::testing::await(room->setCameraEnabled(false, VideoCaptureOptions()));
  EXPECT_FALSE(hasTrack(*room, TrackSource::Camera));
  ASSERT_TRUE(tavrune::testing::spinUntil([&] { return janus.count("detach") == 1; }, 2000));
  for (const QJsonObject& m : janus.received()) {
    if (m.value("janus").toString() == "detach") EXPECT_EQ(static_cast<qint64>(m.value("handle_id").toDouble()), cameraHandle);
  }
  EXPECT_TRUE(room->isConnected());
}

TEST_F(WebRtcRoomVideo, AScreenShareIsDescribedAsAScreen) {
  auto room = connectedRoom(true);
  ScreenShareOptions screen;
  screen.capture.width = 320;
  screen.capture.height = 240;
  tavrune::testing::await(room->setScreenShareEnabled(true, screen));
  EXPECT_TRUE(hasTrack(*room, TrackSource::ScreenShare));
  ASSERT_TRUE(tavrune::testing::spinUntil([&] { return !videoConfigure().isEmpty(); }, 3000));
  const QJsonArray descriptions = videoConfigure().value("body").toObject().value("descriptions").toArray();
  ASSERT_EQ(descriptions.size(), 1);
  EXPECT_EQ(descriptions[0].toObject().value("description").toString(), QStringLiteral("screen"));
}

TEST_F(WebRtcRoomVideo, WithoutACameraTurningItOnFailsAndTheSessionKeepsItOff) {
  service.on("GET", "/livekit/token", FakeReply::json(QJsonObject{{"url", janus.roomUrl()}, {"token", "t"}}));
  VoiceSession session(&gateway, [this](const RoomOptions&) -> std::unique_ptr<MediaRoomClient> {
    GstPeerSettings media;
    media.testTone = true;
    media.silentOutput = true;
    auto room = std::make_unique<WebRtcMediaRoom>(RoomOptions{}, media);
    room->setDeviceLister([] { return QList<MediaDevice>{kNoSuchMic}; });
    return room;
  });
  tavrune::testing::await(session.join("vc1", "Room", "Guild", "tok-b", "bob"));
  ASSERT_EQ(session.statusKey(), QStringLiteral("connected"));
  EXPECT_THROW(tavrune::testing::await(session.toggleCam()), std::runtime_error);
  EXPECT_FALSE(session.camOn());
  EXPECT_TRUE(session.videoTiles().isEmpty());
  tavrune::testing::await(session.leave());
}

TEST_F(WebRtcRoomVideo, WithoutADesktopToCaptureTheScreenShareFails) {
  const QByteArray display = qgetenv("DISPLAY");
  const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
  qunsetenv("DISPLAY");
  qunsetenv("WAYLAND_DISPLAY");
  auto room = connectedRoom(false);
  EXPECT_THROW(tavrune::testing::await(room->setScreenShareEnabled(true, ScreenShareOptions())), std::runtime_error);
  EXPECT_FALSE(hasTrack(*room, TrackSource::ScreenShare));
  if (!display.isEmpty()) qputenv("DISPLAY", display);
  if (!wayland.isEmpty()) qputenv("WAYLAND_DISPLAY", wayland);
}

TEST_F(WebRtcRoomVideo, NotConnectedTheCameraCannotStart) {
  GstPeerSettings media;
  media.testVideo = true;
  WebRtcMediaRoom room(RoomOptions{}, media);
  room.setDeviceLister([] { return QList<MediaDevice>(); });
  EXPECT_THROW(tavrune::testing::await(room.setCameraEnabled(true, VideoCaptureOptions())), std::runtime_error);
}

TEST_F(WebRtcRoomVideo, TwoQuickCameraPressesEndWithTheCameraOffAndNothingSent) {
  std::unique_ptr<VoiceSession> session = sessionInRoom();
  auto* room = qobject_cast<WebRtcMediaRoom*>(session->room());
  ASSERT_NE(room, nullptr);
  // The second press comes before the server answered the first.
  QCoro::Task<> on = session->toggleCam();
  QCoro::Task<> off = session->toggleCam();
  tavrune::testing::await(std::move(off));
  tavrune::testing::await(std::move(on));
  tavrune::testing::spinUntil([] { return false; }, 200);  // the media server's messages, which no reply marks
  EXPECT_FALSE(session->camOn());
  EXPECT_FALSE(hasTrack(*room, TrackSource::Camera)) << "the camera is sent while the session says it is off";
  EXPECT_EQ(requests("join").size(), 1) << "a camera feed joined the room";
  EXPECT_EQ(heldVideoHandles(), 0);
  // Nor does a reconnect bring it back.
  tavrune::testing::await(room->connectTo(janus.roomUrl(), QStringLiteral("t")));
  tavrune::testing::spinUntil([] { return false; }, 200);  // the media server's messages, which no reply marks
  EXPECT_FALSE(hasTrack(*room, TrackSource::Camera));
  EXPECT_EQ(requests("join").size(), 2) << "only the publisher joined again";
  EXPECT_FALSE(session->camOn());

  // A third press turns it on, and it stays on.
  tavrune::testing::await(session->toggleCam());
  EXPECT_TRUE(session->camOn());
  EXPECT_TRUE(hasTrack(*room, TrackSource::Camera));
  tavrune::testing::await(session->leave());
}

TEST_F(WebRtcRoomVideo, LeavingBeforeTheServerAnswersTheCameraTouchesNeitherTheRoomNorTheState) {
  std::unique_ptr<VoiceSession> session = sessionInRoom();
  QCoro::Task<> pressing = session->toggleCam();
  tavrune::testing::await(session->leave());
  ASSERT_EQ(session->room(), nullptr);
  // The room is gone; the next allocation of its size most likely lands on
  // its memory, where a late write of the camera's wish would show.
  auto reused = std::make_unique<std::array<unsigned char, sizeof(WebRtcMediaRoom)>>();
  reused->fill(0);
  tavrune::testing::await(std::move(pressing));
  tavrune::testing::spinUntil([] { return false; }, 200);  // the media server's messages, which no reply marks
  EXPECT_FALSE(session->camOn()) << "the camera counts as on after leaving";
  EXPECT_TRUE(std::all_of(reused->begin(), reused->end(), [](unsigned char b) { return b == 0; }))
      << "the press wrote into the room after it was gone";
}

}  // namespace

namespace {

// The colour of a picture at a point, as red, green and blue.
QList<int> webrtcPreviewColourAt(const VideoFrame& frame, int x, int y) {
  const auto* p = reinterpret_cast<const unsigned char*>(frame.rgba.constData()) + (y * frame.width + x) * 4;
  return {p[0], p[1], p[2]};
}

}  // namespace

TEST_F(WebRtcRoomVideo, TheOwnCameraAndScreenShowWhatTheyCaptureAsOthersSeeIt) {
  std::unique_ptr<VoiceSession> session = sessionInRoom();
  MediaRoomClient* room = session->room();
  tavrune::testing::await(session->toggleCam());
  tavrune::testing::await(session->setScreenShare(true));
  const QList<VoiceTile> tiles = session->videoTiles();
  ASSERT_EQ(tiles.size(), 2);
  for (const VoiceTile& tile : tiles) {
    SCOPED_TRACE(tile.track.toStdString());
    EXPECT_TRUE(tile.local);
    ASSERT_TRUE(tavrune::testing::spinUntil([&] { return room->latestFrame(tile.track).has_value(); }, 20000))
        << "no picture of the own capture";
    const VideoFrame frame = *room->latestFrame(tile.track);
    ASSERT_GT(frame.width, 0);
    // The colour bars left to right, unmirrored: the picture is what the
    // others receive; only the view of the own camera mirrors it.
    const int y = frame.height / 4;
    const QList<QList<bool>> bars{{true, true, true},  {true, true, false}, {false, true, true}, {false, true, false},
                                  {true, false, true}, {true, false, false}, {false, false, true}};
    for (int i = 0; i < bars.size(); ++i) {
      const QList<int> colour = webrtcPreviewColourAt(frame, (2 * i + 1) * frame.width / 14, y);
      for (int c = 0; c < 3; ++c) {
        if (bars[i][c]) {
          EXPECT_GT(colour[c], 150) << "bar " << i << " channel " << c;
        } else {
          EXPECT_LT(colour[c], 60) << "bar " << i << " channel " << c;
        }
      }
    }
  }
  tavrune::testing::await(session->toggleCam());
  EXPECT_FALSE(room->latestFrame(tiles[0].track).has_value()) << "a stopped camera still shows a picture";
  tavrune::testing::await(session->leave());
}
