// Two clients in one room on a real media server, inside a private network
// namespace: no media leaves the machine, and nothing reaches the outside
// network. The test re-runs itself under `unshare -n`; inside, it builds a
// veth pair, starts the media server on it and joins two voice sessions.
#include "core/voice_session/voice_test_env.h"

#include "core/media_webrtc/gst_playback_mix.h"
#include "core/media_webrtc/janus_signalling.h"
#include "core/media_webrtc/media_identity.h"
#include "core/media_webrtc/webrtc_media_room.h"
#include "core/network/http_client.h"
#include "core/realtime/gw_event.h"
#include "core/time/clock.h"
#include "features/voice/annotation/data/meeting_annotation_transport.h"
#include "features/voice/annotation/data/voice_annotation_transport.h"
#include "features/voice/annotation/domain/drawing_protocol.h"
#include "features/voice/annotation/domain/pointer_board.h"
#include "features/voice/meetings/data/datasources/meetings_remote_data_source.h"
#include "features/voice/meetings/domain/meeting_streams.h"
#include "features/voice/meetings/presentation/controllers/guest_meeting_controller.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "support/janus_admin.h"
#include "support/media_namespace.h"
#include "support/media_room_tokens.h"
#include "support/media_server_rooms.h"
#include "support/meeting_rooms.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <iostream>

using namespace tavrune;
using tavrune::testing::FakeReply;
using tavrune::testing::spinUntil;
using namespace tavrune::testing::netns;

namespace {


bool isTalking(const VoiceSession& listener, const QString& who) {
  for (const VoiceMember& m : listener.members()) {
    if (m.name == who && m.talking) return true;
  }
  return false;
}

// The audio feeds one participant has in a room.
int audioFeedsOf(const WebRtcMediaRoom& room, const QString& who) {
  int n = 0;
  for (const ParticipantInfo& p : room.remoteParticipants()) {
    if (p.identity != who) continue;
    for (const TrackPublication& t : p.tracks) n += t.kind == TrackKind::Audio ? 1 : 0;
  }
  return n;
}

// The room's publishers with a display of exactly `display`, as the server
// lists them.
int publishersShowing(JanusSignalling& observer, qint64 handle, const QString& display) {
  const QJsonObject listing = tavrune::testing::await(
      observer.message(handle, QJsonObject{{"request", "listparticipants"}, {"room", kRoom}}));
  int n = 0;
  const QJsonArray participants =
      listing.value("plugindata").toObject().value("data").toObject().value("participants").toArray();
  for (const QJsonValue& v : participants) {
    const QJsonObject p = v.toObject();
    n += p.value("display").toString() == display && p.value("publisher").toBool() ? 1 : 0;
  }
  return n;
}

std::optional<VoiceTile> tileOf(const VoiceSession& viewer, const QString& who) {
  for (const VoiceTile& t : viewer.videoTiles()) {
    if (t.label == who) return t;
  }
  return std::nullopt;
}


// The voice fixture's pieces, driven by a test body of the caller's.
class NamespaceVoiceEnv : public tavrune::testing::VoiceEnv {
 public:
  void TestBody() override {}
  using VoiceEnv::SetUp;
  using VoiceEnv::TearDown;
  using VoiceEnv::clock;
  using VoiceEnv::gateway;
  using VoiceEnv::service;
};

TEST(VoiceMediaNamespace, TwoClientsHearEachOtherInsideAPrivateNetwork) {
  if (!insideNamespace()) {
    runAgainInsideNamespace();
    return;
  }

  // --- Inside the namespace ---
  GstPeerSettings media;
  media.testTone = true;
  media.silentOutput = true;
  media.localAddress = kClientAddress;
  media.testVideo = true;
  {
    GstWebRtcPeer probe(GstWebRtcPeer::Role::Publisher, media);
    QString why;
    if (!probe.start(&why)) GTEST_SKIP() << why.toStdString();
  }
  QTemporaryDir configDir;
  ASSERT_TRUE(configDir.isValid());
  QProcess server;
  QStringList serverArgs;
  if (const QString why = startServerInNamespace(server, configDir.path(), &serverArgs); !why.isEmpty()) {
    GTEST_SKIP() << why.toStdString();
  }
  ASSERT_TRUE(server.waitForStarted(5000));
  if (!spinUntil(serverListening, kServerStartLimitMs)) {
    server.kill();
    server.waitForFinished(2000);
    FAIL() << "media server did not start: " << server.readAll().toStdString();
  }
  NamespaceVoiceEnv env;
  env.SetUp();
  const QString url = QStringLiteral("ws://%1:%2/?room=%3").arg(kServerAddress).arg(kServerPort).arg(kRoom);
  // The service knows each client by its session token, signs its media
  // token, adds its secret to the media server and revokes it on leave.
  // "eve" gets a signed claim with a secret the server was never given.
  const QUrl adminUrl(QStringLiteral("http://%1:%2/admin").arg(kServerAddress).arg(kAdminPort));
  tavrune::testing::MediaRoomTokens tokens(adminUrl, kAdminSecret);
  const QHash<QString, QString> users{{"Bearer tok-a", "alice"}, {"Bearer tok-b", "bob"}, {"Bearer tok-e", "eve"}};
  QHash<QString, QString> lastToken;
  env.service.on("GET", "/livekit/token", [&](const tavrune::testing::RecordedRequest& r) {
    const QString user = users.value(r.header("Authorization"));
    if (user.isEmpty()) return FakeReply::error("who?", 401);
    const std::optional<QString> token =
        user == QLatin1String("eve") ? std::optional<QString>(tokens.sign(user, kRoom, 77) + ":never-given")
                                      : tokens.issue(user, "vc1", kRoom);
    if (!token) return FakeReply::error("media server unavailable", 503);
    lastToken.insert(user, *token);
    return FakeReply::json(QJsonObject{{"url", url}, {"token", *token}});
  });
  env.service.on("POST", "/voice/leave", [&](const tavrune::testing::RecordedRequest& r) {
    tokens.revoke(users.value(r.header("Authorization")), r.jsonObject().value("channel").toString());
    return FakeReply::json(QJsonObject{});
  });
  const auto clientOf = [&env](const QString& sessionToken) -> VoiceSession::ClientSource {
    auto client = std::make_shared<HttpClient>(
        HttpClientOptions{QUrl(env.service.baseUrl())}, [sessionToken] { return std::optional<QString>(sessionToken); },
        HttpClient::TokenCallback(), nullptr, nullptr);
    return [client] { return client; };
  };
  // The session's timers run on the test's virtual clock; the media server
  // lives in real time, and so must the keep-alive that holds its sessions.
  SystemClock realTime;
  const auto webrtcRooms = [media, &realTime](const RoomOptions& options) -> std::unique_ptr<MediaRoomClient> {
    auto room = std::make_unique<WebRtcMediaRoom>(options, media);
    room->setSignallingClock(&realTime);
    room->setKeepAliveInterval(kKeepAliveMs);
    return room;
  };
  // Without a token the server takes nothing, and a token the service never
  // gave it gets nobody in either.
  {
    JanusSignalling stranger(nullptr, &realTime);
    EXPECT_THROW(tavrune::testing::await(stranger.open(QUrl(url).adjusted(QUrl::RemoveQuery)), kMediaLimitMs),
                 std::runtime_error);
    EXPECT_FALSE(stranger.isOpen());
    VoiceSession eve(&env.gateway, webrtcRooms, clientOf("tok-e"));
    tavrune::testing::await(eve.join("vc1", "Room", "Guild", "tok-e", "eve"), kMediaLimitMs);
    EXPECT_NE(eve.statusKey(), QStringLiteral("connected"));
    EXPECT_FALSE(eve.errorText().isEmpty());
    tavrune::testing::await(eve.leave());
  }

  auto alice = std::make_unique<VoiceSession>(&env.gateway, webrtcRooms, clientOf("tok-a"));
  auto bob = std::make_unique<VoiceSession>(&env.gateway, webrtcRooms, clientOf("tok-b"));
  tavrune::testing::await(alice->join("vc1", "Room", "Guild", "tok-a", "alice"), kMediaLimitMs);
  tavrune::testing::await(bob->join("vc1", "Room", "Guild", "tok-b", "bob"), kMediaLimitMs);
  ASSERT_EQ(alice->statusKey(), QStringLiteral("connected")) << alice->errorText().toStdString();
  ASSERT_EQ(bob->statusKey(), QStringLiteral("connected")) << bob->errorText().toStdString();
  ASSERT_TRUE(alice->micOn());
  ASSERT_TRUE(bob->micOn());

  auto* aliceRoom = qobject_cast<WebRtcMediaRoom*>(alice->room());
  auto* bobRoom = qobject_cast<WebRtcMediaRoom*>(bob->room());
  ASSERT_NE(aliceRoom, nullptr);
  ASSERT_NE(bobRoom, nullptr);
  EXPECT_TRUE(aliceRoom->publishProblem().isEmpty()) << aliceRoom->publishProblem().toStdString();
  // The later steps need both subscriptions; a missing one would only make
  // every following wait run out.
  ASSERT_TRUE(spinUntil([&] { return bob->otherParticipants() == QStringList{"alice"}; }, kMediaLimitMs));
  ASSERT_TRUE(spinUntil([&] { return alice->otherParticipants() == QStringList{"bob"}; }, kMediaLimitMs));

  // Audio both ways: each tone is decoded at the other end.
  ASSERT_TRUE(spinUntil([&] { return bobRoom->decodedFrom(QStringLiteral("alice")) > 50; }, kMediaLimitMs))
      << "decoded buffers of alice at bob: " << bobRoom->decodedFrom(QStringLiteral("alice"));
  EXPECT_TRUE(spinUntil([&] { return aliceRoom->decodedFrom(QStringLiteral("bob")) > 50; }, kMediaLimitMs))
      << "decoded buffers of bob at alice: " << aliceRoom->decodedFrom(QStringLiteral("bob"));

  // Bob's one playback mix plays alice's voice, at the volume bob gives
  // her: silent at zero, and back when it is raised again. His own voice
  // goes out with echo cancelled against that mix.
  ASSERT_NE(bobRoom->playbackMix(), nullptr);
  EXPECT_EQ(bobRoom->playbackMix()->inputCount(), 1);
  EXPECT_TRUE(spinUntil([&] { return bobRoom->playbackMix()->audibleBuffers() > 20; }, kMediaLimitMs))
      << "alice's voice never reached bob's output";
  ASSERT_TRUE(bobRoom->ownAudioProcessing().has_value());
  EXPECT_TRUE(bobRoom->ownAudioProcessing()->echoCancellation);
  const QString aliceVoice = [&] {
    for (const ParticipantInfo& p : bobRoom->remoteParticipants()) {
      for (const TrackPublication& t : p.tracks) {
        if (p.identity == QLatin1String("alice") && t.kind == TrackKind::Audio) return t.sid;
      }
    }
    return QString();
  }();
  ASSERT_TRUE(bobRoom->setTrackVolume(aliceVoice, 0.0));
  // Counted in buffers played, not in wall time, which a loaded machine
  // stretches: what was mixed before the change plays out first, then a
  // second stretch of as many buffers must carry no sound.
  const auto playedOn = [&](qint64 buffers) {
    const qint64 from = bobRoom->playbackMix()->playedBuffers();
    return spinUntil([&] { return bobRoom->playbackMix()->playedBuffers() >= from + buffers; }, kMediaLimitMs);
  };
  // What was queued before the change may take longer than one stretch to
  // play out on a loaded machine; volume zero must then stay silent for a
  // whole stretch, within a few of them.
  qint64 audibleMuted = bobRoom->playbackMix()->audibleBuffers();
  bool silentStretch = false;
  for (int stretch = 0; stretch < 8 && !silentStretch; ++stretch) {
    audibleMuted = bobRoom->playbackMix()->audibleBuffers();
    ASSERT_TRUE(playedOn(50)) << "bob's output stopped playing";
    silentStretch = bobRoom->playbackMix()->audibleBuffers() == audibleMuted;
  }
  EXPECT_TRUE(silentStretch) << "alice still plays at volume zero";
  ASSERT_TRUE(bobRoom->setTrackVolume(aliceVoice, 1.0));
  EXPECT_TRUE(spinUntil([&] { return bobRoom->playbackMix()->audibleBuffers() > audibleMuted + 10; }, kMediaLimitMs));

  // Speaking: the server reads the tone's audio level and reports it as
  // talking to the other side.
  EXPECT_TRUE(spinUntil([&] { return isTalking(*bob, QStringLiteral("alice")); }, kMediaLimitMs))
      << "bob never saw alice talking";
  EXPECT_TRUE(spinUntil([&] { return isTalking(*alice, QStringLiteral("bob")); }, kMediaLimitMs))
      << "alice never saw bob talking";

  // Someone in the room under a token of its own shows "alice" as its
  // display and sends sound: bob does not take it for alice.
  {
    const QString malloryToken = QStringLiteral("mallory-plain-token");
    ASSERT_TRUE(tokens.addToServer(malloryToken));
    RoomOptions spoof;
    spoof.identity = QStringLiteral("alice");
    WebRtcMediaRoom mallory(spoof, media);
    mallory.setSignallingClock(&realTime);
    mallory.setKeepAliveInterval(kKeepAliveMs);
    tavrune::testing::await(mallory.connectTo(url, malloryToken), kMediaLimitMs);
    ASSERT_TRUE(mallory.isConnected());
    JanusSignalling observer(nullptr, &realTime);
    observer.setToken(malloryToken);
    tavrune::testing::await(observer.open(QUrl(url).adjusted(QUrl::RemoveQuery)), kMediaLimitMs);
    const qint64 handle = tavrune::testing::await(observer.attach(), kMediaLimitMs);
    ASSERT_TRUE(spinUntil([&] { return publishersShowing(observer, handle, QStringLiteral("alice")) == 1; }, kMediaLimitMs))
        << "the spoofing publisher never went out";
    spinUntil([] { return false; }, 1000);
    EXPECT_EQ(bob->otherParticipants(), QStringList{"alice"});
    EXPECT_EQ(audioFeedsOf(*bobRoom, QStringLiteral("alice")), 1) << "a second feed counts as alice's";
    tavrune::testing::await(mallory.leave());
    observer.close();
    tokens.removeFromServer(malloryToken);
  }

  // A data message. Sending fails until the data channel is open, so it is
  // tried again at a calm pace rather than on every turn of the loop.
  QSignalSpy data(bob.get(), &VoiceSession::activityData);
  bool arrived = false;
  for (int attempt = 0; attempt < kMediaLimitMs / 250 && !arrived; ++attempt) {
    tavrune::testing::await(alice->publishActivityData(QVariantMap{{"ann", "hello"}}));
    arrived = spinUntil([&] { return data.count() > 0; }, 250);
  }
  ASSERT_TRUE(arrived) << "no data message arrived";
  EXPECT_EQ(data.front().front().toMap().value("_from").toString(), QStringLiteral("alice"));
  EXPECT_EQ(data.front().front().toMap().value("ann").toString(), QStringLiteral("hello"));

  // Drawing over the room: bob's long stroke reaches alice as two pieces
  // under bob's name, and one undo of his takes both back there.
  {
    VoiceAnnotationTransport aliceLine(*alice);
    VoiceAnnotationTransport bobLine(*bob);
    DrawingProtocol aliceBoard(aliceLine, {QStringLiteral("ann"), true, std::nullopt});
    DrawingProtocol bobBoard(bobLine, {QStringLiteral("ann"), true, std::nullopt});
    aliceBoard.open();
    bobBoard.open();
    bobBoard.beginStroke({0, 10});
    for (int i = 1; i < 700; ++i) bobBoard.extendStroke({i * 1.42, i * 1.42});
    bobBoard.endStroke();
    ASSERT_TRUE(spinUntil([&] { return aliceBoard.board().size() == 2 && aliceBoard.board().strokes()[1].points.size() > 90; },
                          kMediaLimitMs))
        << "strokes at alice: " << aliceBoard.board().size();
    EXPECT_EQ(aliceBoard.board().strokes()[0].author, QStringLiteral("bob"));
    EXPECT_TRUE(aliceBoard.board().strokes()[1].continuation);
    ASSERT_TRUE(bobBoard.undo());
    EXPECT_TRUE(spinUntil([&] { return aliceBoard.board().isEmpty(); }, kMediaLimitMs)) << "the undo did not arrive";

    // What one data message carries through the media server: a catch-up of
    // many long strokes is megabytes of text.
    // Each probe names its size, so one that comes late on a loaded machine
    // still counts as its own size and never as the next one's.
    QSignalSpy big(bob.get(), &VoiceSession::activityData);
    const auto largestThrough = [&big] {
      qint64 largest = 0;
      for (const QList<QVariant>& args : big) {
        largest = std::max<qint64>(largest, args.front().toMap().value("probe_bytes").toLongLong());
      }
      return largest;
    };
    for (const int bytes : {16'000, 16'360, 16'400, 24'000, 32'000, 60'000}) {
      tavrune::testing::await(alice->publishActivityData(
          QVariantMap{{"probe_bytes", bytes}, {"probe", QString(bytes, QLatin1Char('x'))}}));
      const bool through = spinUntil([&] { return largestThrough() >= bytes; }, 3000);
      std::cout << "[ data ] a message of " << bytes << " bytes " << (through ? "arrived" : "was not seen in 3 s")
                << std::endl;
    }
    spinUntil([&] { return largestThrough() > DrawingProtocol::kSyncPartBytes + 4096; }, kMediaLimitMs);
    const qint64 largest = largestThrough();
    std::cout << "[ data ] largest message through: " << largest << " bytes" << std::endl;
    EXPECT_GT(largest, DrawingProtocol::kSyncPartBytes + 4096) << "a catch-up part would not get through";

    // A full board (500 strokes of 600 points, about 3 MB) reaches a late
    // opener whole, in parts.
    for (int i = 0; i < 500; ++i) {
      aliceBoard.beginStroke({0, double(i)});
      for (int j = 1; j < 600; ++j) aliceBoard.extendStroke({j * 1.6, double(i) + (j % 2)});
      aliceBoard.endStroke();
    }
    ASSERT_EQ(aliceBoard.board().size(), 500);
    DrawingProtocol late(bobLine, {QStringLiteral("ann"), true, std::nullopt});
    late.open();
    EXPECT_TRUE(spinUntil([&] { return late.board().size() == 500 && !late.awaitingSync(); }, kMediaLimitMs))
        << "strokes at bob: " << late.board().size();
  }

  // Alice's camera and then her screen reach bob as tiles with pictures in
  // them, each a feed of its own under her name.
  tavrune::testing::await(alice->toggleCam(), kMediaLimitMs);
  ASSERT_TRUE(alice->camOn());
  ASSERT_TRUE(spinUntil([&] { return bobRoom->framesFrom(QStringLiteral("alice")) > 10; }, kMediaLimitMs))
      << "no camera picture of alice at bob";
  ASSERT_TRUE(spinUntil([&] { return tileOf(*bob, QStringLiteral("alice")).has_value(); }, kMediaLimitMs));
  const QString cameraTrack = tileOf(*bob, QStringLiteral("alice"))->track;
  const std::optional<VideoFrame> picture = bobRoom->latestFrame(cameraTrack);
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->width, 1280);
  EXPECT_EQ(picture->height, 720);
  EXPECT_EQ(picture->rgba.size(), 1280 * 720 * 4);
  EXPECT_EQ(bob->otherParticipants(), QStringList{"alice"}) << "the camera feed counted as another participant";
  EXPECT_EQ(alice->videoTiles().size(), 1) << "alice's own camera tile";

  tavrune::testing::await(alice->setScreenShare(true), kMediaLimitMs);
  ASSERT_TRUE(alice->screenOn());
  ASSERT_TRUE(spinUntil([&] { return bob->videoTiles().size() == 2; }, kMediaLimitMs)) << "no screen tile at bob";
  const std::optional<QString> pip = bob->pipTrack();
  ASSERT_TRUE(pip.has_value());
  EXPECT_NE(*pip, cameraTrack) << "the picture-in-picture view prefers the screen share";
  EXPECT_TRUE(spinUntil([&] { return bobRoom->latestFrame(*pip).has_value(); }, kMediaLimitMs));

  tavrune::testing::await(alice->toggleCam(), kMediaLimitMs);
  tavrune::testing::await(alice->setScreenShare(false), kMediaLimitMs);
  EXPECT_TRUE(spinUntil([&] { return bob->videoTiles().isEmpty(); }, kMediaLimitMs));
  EXPECT_EQ(bob->otherParticipants(), QStringList{"alice"}) << "alice left with her camera";

  // A moderator mutes alice: her microphone closes, what she sends falls
  // silent, and bob sees her stop talking while he still receives her.
  env.service.on("GET", "/voice/modstate", FakeReply::json(QJsonObject{{"state", QJsonObject{{"alice", "mute"}}}}));
  alice->onGatewayEvent(GwEvent{QStringLiteral("VOICE_MOD"), QString(), QStringLiteral("vc1"), QJsonObject()});
  EXPECT_TRUE(spinUntil([&] { return alice->serverMuted() && !alice->micOn(); }, kMediaLimitMs));
  EXPECT_FALSE(bob->serverMuted());
  EXPECT_TRUE(bob->micOn());
  EXPECT_TRUE(spinUntil([&] { return !isTalking(*bob, QStringLiteral("alice")); }, kMediaLimitMs))
      << "alice still talks at bob after the mute";
  const qint64 decodedAtMute = bobRoom->decodedFrom(QStringLiteral("alice"));
  EXPECT_TRUE(spinUntil([&] { return bobRoom->decodedFrom(QStringLiteral("alice")) > decodedAtMute; }, kMediaLimitMs))
      << "the muted feed stopped instead of carrying silence";
  EXPECT_TRUE(isTalking(*alice, QStringLiteral("bob"))) << "bob's talking ended with alice's mute";

  // The sessions outlive the server's time-out on their keep-alive alone.
  QElapsedTimer held;
  held.start();
  const bool dropped = spinUntil(
      [&] { return alice->statusKey() != QLatin1String("connected") || bob->statusKey() != QLatin1String("connected"); },
      (kSessionTimeoutS + 2) * 1000);
  EXPECT_FALSE(dropped) << "a session dropped after " << held.elapsed() << " ms: " << aliceRoom->lossReason().toStdString()
                        << " / " << bobRoom->lossReason().toStdString();

  // The server dies: both sessions see the loss and wait to reconnect; once
  // it is back, the first attempt joins them again, the audio flows and the
  // camera that was on goes out again.
  tavrune::testing::await(alice->toggleCam(), kMediaLimitMs);
  ASSERT_TRUE(spinUntil([&] { return tileOf(*bob, QStringLiteral("alice")).has_value(); }, kMediaLimitMs));
  server.kill();
  server.waitForFinished(3000);
  ASSERT_TRUE(spinUntil([&] { return alice->reconnectPending() && bob->reconnectPending(); }, kMediaLimitMs))
      << "alice: " << alice->statusKey().toStdString() << " bob: " << bob->statusKey().toStdString();
  EXPECT_FALSE(aliceRoom->isConnected());
  EXPECT_FALSE(aliceRoom->lossReason().isEmpty());
  QProcess restarted;
  restarted.setProcessChannelMode(QProcess::MergedChannels);
  restarted.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
  restarted.start(QStringLiteral("janus"), serverArgs);
  ASSERT_TRUE(restarted.waitForStarted(5000));
  ASSERT_TRUE(spinUntil(serverListening, kServerStartLimitMs)) << restarted.readAll().toStdString();
  // An attempt that meets the server still starting fails and waits longer
  // for the next; time moves to each wait's end while one is pending, so a
  // slow restart costs attempts, not the test.
  const auto bothBack = [&] {
    if (alice->reconnectPending() || bob->reconnectPending()) {
      const qint64 due = env.clock->nextDueMs();
      if (due > env.clock->nowMs()) env.clock->advance(due - env.clock->nowMs());
    }
    return alice->statusKey() == QLatin1String("connected") && bob->statusKey() == QLatin1String("connected");
  };
  ASSERT_TRUE(spinUntil(bothBack, kMediaLimitMs))
      << "alice: " << alice->errorText().toStdString() << " bob: " << bob->errorText().toStdString();
  EXPECT_EQ(alice->room(), aliceRoom);
  ASSERT_TRUE(spinUntil([&] { return bob->otherParticipants() == QStringList{"alice"}; }, kMediaLimitMs));
  EXPECT_TRUE(spinUntil([&] { return bobRoom->decodedFrom(QStringLiteral("alice")) > 50; }, kMediaLimitMs))
      << "no audio of alice at bob after the reconnect";
  EXPECT_TRUE(alice->camOn());
  EXPECT_TRUE(spinUntil([&] { return bobRoom->framesFrom(QStringLiteral("alice")) > 10; }, kMediaLimitMs))
      << "alice's camera did not come back with the connection";
  EXPECT_TRUE(tileOf(*bob, QStringLiteral("alice")).has_value());

  // Leaving tears everything down on both sides, and alice's token with it.
  const int leavesBefore = env.service.count("POST", "/voice/leave");
  tavrune::testing::await(alice->leave());
  EXPECT_EQ(alice->room(), nullptr);
  ASSERT_TRUE(spinUntil([&] { return env.service.count("POST", "/voice/leave") > leavesBefore; }, kMediaLimitMs));
  {
    JanusSignalling afterLeaving(nullptr, &realTime);
    afterLeaving.setToken(lastToken.value("alice").section(':', 1));
    EXPECT_THROW(tavrune::testing::await(afterLeaving.open(QUrl(url).adjusted(QUrl::RemoveQuery)), kMediaLimitMs),
                 std::runtime_error)
        << "the token still opens a session after leaving";
  }
  EXPECT_TRUE(spinUntil([&] { return bob->otherParticipants().isEmpty(); }, kMediaLimitMs));
  tavrune::testing::await(bob->leave());
  EXPECT_EQ(bob->room(), nullptr);

  alice.reset();
  bob.reset();
  env.TearDown();
  restarted.terminate();
  if (!restarted.waitForFinished(3000)) restarted.kill();
}

// Each channel's room is made on the server when first asked for: two
// clients of one channel hear each other there, a client of another channel
// is alone in its own room until someone joins that channel too. A room
// that is over goes from the server.
TEST(VoiceMediaNamespace, ClientsMeetOnlyInTheRoomOfTheirOwnChannel) {
  if (!insideNamespace()) {
    runAgainInsideNamespace();
    return;
  }
  NamespaceServer ns(false);
  ASSERT_TRUE(ns.configDir.isValid());
  if (const QString why = ns.start(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  ASSERT_TRUE(ns.listening()) << ns.output();
  const GstPeerSettings& media = ns.media;
  QProcess& server = ns.server;
  NamespaceVoiceEnv env;
  env.SetUp();
  const QUrl adminUrl(QStringLiteral("http://%1:%2/admin").arg(kServerAddress).arg(kAdminPort));
  tavrune::testing::MediaRoomTokens tokens(adminUrl, kAdminSecret);
  tavrune::testing::MediaServerRooms rooms(adminUrl, kAdminSecret, kRoom);
  env.service.on("GET", "/livekit/token", [&](const tavrune::testing::RecordedRequest& r) {
    const QString user = r.header("Authorization").section(' ', 1);
    const QString channel = r.query.queryItemValue(QStringLiteral("channel"));
    const std::optional<qint64> room = rooms.roomFor(channel);
    if (!room) return FakeReply::error("no room", 503);
    const std::optional<QString> token = tokens.issue(user, channel, *room);
    if (!token) return FakeReply::error("media server unavailable", 503);
    return FakeReply::json(QJsonObject{
        {"url", QStringLiteral("ws://%1:%2/?room=%3").arg(kServerAddress).arg(kServerPort).arg(*room)}, {"token", *token}});
  });
  env.service.on("POST", "/voice/leave", FakeReply::json(QJsonObject{}));
  SystemClock realTime;
  const auto webrtcRooms = [media, &realTime](const RoomOptions& options) -> std::unique_ptr<MediaRoomClient> {
    auto room = std::make_unique<WebRtcMediaRoom>(options, media);
    room->setSignallingClock(&realTime);
    room->setKeepAliveInterval(kKeepAliveMs);
    return room;
  };
  // Each client signs in under its own name.
  const auto sessionOf = [&](const QString& name) {
    auto client = std::make_shared<HttpClient>(
        HttpClientOptions{QUrl(env.service.baseUrl())}, [name] { return std::optional<QString>(name); },
        HttpClient::TokenCallback(), nullptr, nullptr);
    return std::make_unique<VoiceSession>(&env.gateway, webrtcRooms, [client] { return client; });
  };
  auto alice = sessionOf("alice");
  auto bob = sessionOf("bob");
  auto carol = sessionOf("carol");
  tavrune::testing::await(alice->join("vc1", "Room", "Guild", "alice", "alice"), kMediaLimitMs);
  tavrune::testing::await(bob->join("vc1", "Room", "Guild", "bob", "bob"), kMediaLimitMs);
  tavrune::testing::await(carol->join("vc2", "Other", "Guild", "carol", "carol"), kMediaLimitMs);
  for (VoiceSession* s : {alice.get(), bob.get(), carol.get()}) {
    ASSERT_EQ(s->statusKey(), QStringLiteral("connected")) << s->errorText().toStdString();
  }
  ASSERT_TRUE(spinUntil([&] { return bob->otherParticipants() == QStringList{"alice"}; }, kMediaLimitMs));
  ASSERT_TRUE(spinUntil([&] { return alice->otherParticipants() == QStringList{"bob"}; }, kMediaLimitMs));
  // A made room reports who talks, as the configured one does.
  EXPECT_TRUE(spinUntil([&] { return isTalking(*bob, QStringLiteral("alice")); }, kMediaLimitMs));
  EXPECT_TRUE(carol->otherParticipants().isEmpty()) << carol->otherParticipants().join(' ').toStdString();

  // Someone joins carol's channel: they meet there, and the first room
  // still holds only its own two.
  auto dave = sessionOf("dave");
  tavrune::testing::await(dave->join("vc2", "Other", "Guild", "dave", "dave"), kMediaLimitMs);
  ASSERT_EQ(dave->statusKey(), QStringLiteral("connected")) << dave->errorText().toStdString();
  EXPECT_TRUE(spinUntil([&] { return carol->otherParticipants() == QStringList{"dave"}; }, kMediaLimitMs));
  EXPECT_TRUE(spinUntil([&] { return dave->otherParticipants() == QStringList{"carol"}; }, kMediaLimitMs));
  auto* carolRoom = qobject_cast<WebRtcMediaRoom*>(carol->room());
  ASSERT_NE(carolRoom, nullptr);
  EXPECT_TRUE(spinUntil([&] { return carolRoom->decodedFrom(QStringLiteral("dave")) > 50; }, kMediaLimitMs));
  EXPECT_EQ(alice->otherParticipants(), QStringList{"bob"});
  EXPECT_EQ(bob->otherParticipants(), QStringList{"alice"});

  for (auto* s : {alice.get(), bob.get(), carol.get(), dave.get()}) tavrune::testing::await(s->leave());
  // A room that is over leaves the server; asked for again, it is made anew.
  const std::optional<qint64> secondRoom = rooms.roomFor("vc2");
  ASSERT_TRUE(secondRoom.has_value());
  const auto exists = [&](qint64 room) {
    const QJsonObject answer = tavrune::testing::postToJanusAdmin(
        adminUrl, QJsonObject{{"janus", "message_plugin"},
                              {"plugin", "janus.plugin.videoroom"},
                              {"request", QJsonObject{{"request", "exists"}, {"room", room}}},
                              {"admin_secret", kAdminSecret},
                              {"transaction", "exists"}});
    return answer.value("response").toObject().value("exists").toBool();
  };
  EXPECT_TRUE(exists(*secondRoom));
  rooms.release("vc2");
  EXPECT_FALSE(exists(*secondRoom));
  const std::optional<qint64> again = rooms.roomFor("vc2");
  ASSERT_TRUE(again.has_value());
  EXPECT_NE(*again, *secondRoom);
  EXPECT_TRUE(exists(*again));
  alice.reset();
  bob.reset();
  carol.reset();
  dave.reset();
  env.TearDown();
  server.terminate();
  if (!server.waitForFinished(3000)) server.kill();
}

// A broadcast's viewer joins the streamer's room to receive only: the
// streamer's pictures reach it, and the server lists it as no publisher, so
// nobody receives a feed of it. A room that publishes, as every viewer's
// did, is listed as one.
TEST(VoiceMediaNamespace, ABroadcastViewerReceivesAndPublishesNothing) {
  if (!insideNamespace()) {
    runAgainInsideNamespace();
    return;
  }
  NamespaceServer ns(true);
  ASSERT_TRUE(ns.configDir.isValid());
  if (const QString why = ns.start(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  ASSERT_TRUE(ns.listening()) << ns.output();
  const GstPeerSettings& media = ns.media;
  QProcess& server = ns.server;
  const QUrl adminUrl(QStringLiteral("http://%1:%2/admin").arg(kServerAddress).arg(kAdminPort));
  tavrune::testing::MediaRoomTokens tokens(adminUrl, kAdminSecret);
  const QString url = QStringLiteral("ws://%1:%2/?room=%3").arg(kServerAddress).arg(kServerPort).arg(kRoom);
  SystemClock realTime;
  const auto roomOf = [&](bool publish) {
    RoomOptions options;
    options.publish = publish;
    options.adaptiveStream = false;
    options.dynacast = false;
    auto room = std::make_unique<WebRtcMediaRoom>(options, media);
    room->setSignallingClock(&realTime);
    room->setKeepAliveInterval(kKeepAliveMs);
    return room;
  };
  const auto join = [&](WebRtcMediaRoom& room, const QString& user) {
    const std::optional<QString> token = tokens.issue(user, QStringLiteral("broadcast:alice"), kRoom);
    ASSERT_TRUE(token.has_value());
    tavrune::testing::await(room.connectTo(url, *token), kMediaLimitMs);
    ASSERT_TRUE(room.isConnected());
  };
  // What the server lists of the room: everyone in it, and who publishes.
  const QString observerToken = QStringLiteral("observer-plain-token");
  ASSERT_TRUE(tokens.addToServer(observerToken));
  JanusSignalling observer(nullptr, &realTime);
  observer.setToken(observerToken);
  tavrune::testing::await(observer.open(QUrl(url).adjusted(QUrl::RemoveQuery)), kMediaLimitMs);
  const qint64 handle = tavrune::testing::await(observer.attach(), kMediaLimitMs);
  const auto listed = [&](bool publishersOnly) {
    const QJsonObject listing = tavrune::testing::await(
        observer.message(handle, QJsonObject{{"request", "listparticipants"}, {"room", kRoom}}));
    int n = 0;
    for (const QJsonValue& v :
         listing.value("plugindata").toObject().value("data").toObject().value("participants").toArray()) {
      n += !publishersOnly || v.toObject().value("publisher").toBool() ? 1 : 0;
    }
    return n;
  };

  auto streamer = roomOf(true);
  join(*streamer, QStringLiteral("alice"));
  tavrune::testing::await(streamer->setCameraEnabled(true, VideoCaptureOptions{}), kMediaLimitMs);
  // The streamer's sound and camera are feeds of their own.
  ASSERT_TRUE(spinUntil([&] { return listed(true) == 2; }, kMediaLimitMs)) << "publishers: " << listed(true);
  const int inRoom = listed(false);
  auto viewer = roomOf(false);
  join(*viewer, QStringLiteral("bob"));
  EXPECT_TRUE(spinUntil([&] { return viewer->framesFrom(QStringLiteral("alice")) > 10; }, kMediaLimitMs))
      << "no picture of the streamer at the viewer";
  EXPECT_TRUE(spinUntil([&] { return listed(false) == inRoom + 1; }, kMediaLimitMs)) << "the viewer is not in the room";
  EXPECT_EQ(listed(true), 2) << "the viewer publishes";
  EXPECT_TRUE(streamer->remoteParticipants().isEmpty()) << "the streamer receives the viewer";
  EXPECT_THROW(tavrune::testing::await(viewer->setCameraEnabled(true, VideoCaptureOptions{}), kMediaLimitMs),
               std::runtime_error);

  // A viewer that publishes, as each did before, is a feed others receive.
  auto publishing = roomOf(true);
  join(*publishing, QStringLiteral("carol"));
  EXPECT_TRUE(spinUntil([&] { return listed(true) == 3; }, kMediaLimitMs));
  EXPECT_TRUE(spinUntil([&] { return !streamer->remoteParticipants().isEmpty(); }, kMediaLimitMs));

  for (WebRtcMediaRoom* r : {streamer.get(), viewer.get(), publishing.get()}) tavrune::testing::await(r->leave());
  observer.close();
  tokens.removeFromServer(observerToken);
  server.terminate();
  if (!server.waitForFinished(3000)) server.kill();
}

// The camera pictures of `who` in a room's meeting grid: the stream the grid
// shows for them, with a decoded picture in it.
bool gridShowsCameraOf(MediaRoomClient& room, const QString& who) {
  for (const MeetingStream& s : meetingStreams(room.localParticipant(), room.remoteParticipants())) {
    if (s.participant.identity == who && !s.share && s.track && room.latestFrame(s.track->sid)) return true;
  }
  return false;
}

// A data message from `from` reaches `to`: sent again at a calm pace until
// the data channels on both sides are open.
bool dataFlows(MediaRoomClient& from, MediaRoomClient& to) {
  QSignalSpy arrived(&to, &MediaRoomClient::dataReceived);
  for (int attempt = 0; attempt < kMediaLimitMs / 250; ++attempt) {
    QCoro::Task<> sending = from.publishData(QByteArrayLiteral("{\"probe\":1}"), QStringLiteral("probe"));
    try {
      tavrune::testing::await(std::move(sending), kMediaLimitMs);
    } catch (...) {
    }
    if (spinUntil([&] { return arrived.count() > 0; }, 250)) return true;
  }
  return false;
}

// A signed-in member starts a meeting on the stand-in; a visitor without an
// account asks in from the link with a room of its own, is let in once, and
// both see each other's cameras, draw and point over the member's shared
// screen, until the member puts the visitor out.
TEST(VoiceMediaNamespace, AMemberAdmitsAGuestAndTheyDrawOverTheSharedScreen) {
  if (!insideNamespace()) {
    runAgainInsideNamespace();
    return;
  }
  NamespaceServer ns(true);
  ASSERT_TRUE(ns.configDir.isValid());
  if (const QString why = ns.start(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  ASSERT_TRUE(ns.listening()) << ns.output();
  const GstPeerSettings& media = ns.media;
  QProcess& server = ns.server;
  NamespaceVoiceEnv env;
  env.SetUp();
  const QUrl adminUrl(QStringLiteral("http://%1:%2/admin").arg(kServerAddress).arg(kAdminPort));
  tavrune::testing::MediaRoomTokens tokens(adminUrl, kAdminSecret);
  tavrune::testing::MediaServerRooms rooms(adminUrl, kAdminSecret, kRoom);
  QStringList pushed;
  tavrune::testing::MeetingRoomsEnv meetingEnv;
  meetingEnv.caller = [](const tavrune::testing::RecordedRequest& r) {
    const QString auth = r.header(QStringLiteral("Authorization"));
    return auth.startsWith(QLatin1String("Bearer ")) ? auth.mid(7) : QString();
  };
  meetingEnv.push = [&pushed](const QStringList& users, const QString& type, const QJsonObject&) {
    for (const QString& u : users) pushed.append(u + QLatin1Char(' ') + type);
  };
  meetingEnv.mediaEntry = [&](const QString& identity, const QString& room,
                              const QString& name) -> std::optional<QJsonObject> {
    const std::optional<qint64> number = rooms.roomFor(room);
    if (!number) return std::nullopt;
    const QString metadata =
        name.isEmpty() ? QString() : QString::fromUtf8(QJsonDocument(QJsonObject{{"name", name}}).toJson(QJsonDocument::Compact));
    const std::optional<QString> token = tokens.issue(identity, room, *number, metadata);
    if (!token) return std::nullopt;
    return QJsonObject{{"url", QStringLiteral("ws://%1:%2/?room=%3").arg(kServerAddress).arg(kServerPort).arg(*number)},
                       {"token", *token}};
  };
  meetingEnv.dropFromRoom = [&](const QString& identity, const QString& room) { tokens.revoke(identity, room); };
  // As the service does: the server hangs up the participant's feeds, then
  // the token goes, so the same token cannot come back.
  meetingEnv.putOut = [&](const QString& identity, const QString& room) {
    if (const std::optional<qint64> first = tokens.firstFeedOf(identity, room)) {
      for (qint64 feed = *first; feed < *first + kFeedsPerClaim; ++feed) rooms.kick(room, feed);
    }
    tokens.revoke(identity, room);
  };
  meetingEnv.nowSecs = [] { return QDateTime::currentSecsSinceEpoch(); };
  tavrune::testing::MeetingRooms meetings(env.service, meetingEnv);
  SystemClock realTime;
  const auto configure = [&realTime](WebRtcMediaRoom& room) {
    room.setSignallingClock(&realTime);
    room.setKeepAliveInterval(kKeepAliveMs);
  };

  // Alice, signed in, starts the meeting and joins its room through her session.
  auto aliceClient = std::make_shared<HttpClient>(
      HttpClientOptions{QUrl(env.service.baseUrl())}, [] { return std::optional<QString>(QStringLiteral("alice")); },
      HttpClient::TokenCallback(), nullptr, nullptr);
  MeetingsRemoteDataSource meetingsOfAlice(aliceClient);
  auto alice = std::make_unique<VoiceSession>(
      &env.gateway,
      [media, &configure](const RoomOptions& options) -> std::unique_ptr<MediaRoomClient> {
        auto room = std::make_unique<WebRtcMediaRoom>(options, media);
        configure(*room);
        return room;
      },
      [aliceClient] { return aliceClient; });
  const QJsonObject started = tavrune::testing::await(meetingsOfAlice.create());
  const QString code = started.value("code").toString();
  ASSERT_FALSE(code.isEmpty()) << QJsonDocument(started).toJson().toStdString();
  tavrune::testing::await(alice->joinMeeting(started.value("token").toString(), started.value("url").toString(), false,
                                             started.value("room").toString(), "Meeting", "alice", code),
                          kMediaLimitMs);
  ASSERT_EQ(alice->statusKey(), QStringLiteral("connected")) << alice->errorText().toStdString();
  MediaRoomClient* aliceRoom = alice->room();
  ASSERT_NE(aliceRoom, nullptr);
  tavrune::testing::await(alice->toggleCam(), kMediaLimitMs);

  // Bora, a visitor, asks in with a client of her own and waits.
  HttpClientOptions guestOptions;
  guestOptions.baseUrl = QUrl(env.service.baseUrl());
  std::shared_ptr<HttpClient> guestClient(buildSessionlessClient(guestOptions));
  int guestRooms = 0;
  QPointer<WebRtcMediaRoom> boraRoom;
  GuestMeetingController bora(code, guestClient,
                              [&](const QString&, const RoomOptions& options) -> std::unique_ptr<MediaRoomClient> {
                                ++guestRooms;
                                auto room = std::make_unique<WebRtcMediaRoom>(options, media);
                                configure(*room);
                                boraRoom = room.get();
                                return room;
                              });
  tavrune::testing::await(bora.loadInfo());
  tavrune::testing::await(bora.join(QStringLiteral("Bora"), true));
  ASSERT_EQ(bora.stage(), GuestMeetingController::Stage::Waiting) << bora.errorText().toStdString();
  const QString boraId = QStringLiteral("guest-") + bora.guestId();

  // Alice hears of her and lets her in; the next poll connects her room, once.
  ASSERT_TRUE(spinUntil([&] { return pushed.contains(QStringLiteral("alice MEETING_LOBBY")); }, kMediaLimitMs));
  tavrune::testing::await(meetingsOfAlice.admit(code, bora.guestId()));
  for (int poll = 0; poll < 20 && bora.stage() == GuestMeetingController::Stage::Waiting; ++poll) {
    env.clock->advance(GuestMeetingController::kPollMs);
    spinUntil([&] { return bora.stage() != GuestMeetingController::Stage::Waiting; }, 500);
  }
  ASSERT_TRUE(spinUntil([&] { return bora.stage() == GuestMeetingController::Stage::InCall; }, kMediaLimitMs))
      << "stage " << int(bora.stage());
  ASSERT_NE(boraRoom, nullptr);
  for (int i = 0; i < 3; ++i) env.clock->advance(GuestMeetingController::kPollMs);
  spinUntil([] { return false; }, 300);
  EXPECT_EQ(guestRooms, 1) << "the guest connected more than once";
  EXPECT_EQ(boraRoom->localParticipant()->identity, boraId);

  // Each grid shows the other's camera pictures.
  EXPECT_TRUE(spinUntil([&] { return gridShowsCameraOf(*boraRoom, QStringLiteral("alice")); }, kMediaLimitMs))
      << "no camera picture of alice at the guest";
  EXPECT_TRUE(spinUntil([&] { return gridShowsCameraOf(*aliceRoom, boraId); }, kMediaLimitMs))
      << "no camera picture of the guest at alice";

  // Alice shares her screen; the guest's grid puts it first.
  tavrune::testing::await(alice->setScreenShare(true), kMediaLimitMs);
  ASSERT_TRUE(spinUntil(
      [&] {
        const QList<MeetingStream> streams = meetingStreams(boraRoom->localParticipant(), boraRoom->remoteParticipants());
        return !streams.isEmpty() && streams.first().share && streams.first().participant.identity == "alice";
      },
      kMediaLimitMs));
  ASSERT_TRUE(dataFlows(*boraRoom, *aliceRoom)) << "no data message from the guest reached alice";
  ASSERT_TRUE(dataFlows(*aliceRoom, *boraRoom)) << "no data message from alice reached the guest";

  {
    // Both draw over alice's screen through the meeting's room; alice presents.
    MeetingAnnotationTransport aliceLine(*aliceRoom);
    MeetingAnnotationTransport boraLine(*boraRoom);
    const DrawingProtocol::Setup onTheShare{QStringLiteral("ann"), true, QStringLiteral("alice")};
    DrawingProtocol aliceBoard(aliceLine, onTheShare);
    aliceBoard.open();
    aliceBoard.beginStroke({100, 100});
    aliceBoard.extendStroke({300, 120});
    aliceBoard.endStroke();
    // The guest opens later: her "sync_req" reaches alice, alice's answer her.
    DrawingProtocol boraBoard(boraLine, onTheShare);
    boraBoard.open();
    ASSERT_TRUE(spinUntil([&] { return boraBoard.board().size() == 1 && !boraBoard.awaitingSync(); }, kMediaLimitMs))
        << "alice's strokes never reached the guest";
    EXPECT_EQ(boraBoard.board().strokes().first().author, QStringLiteral("alice"));

    // 700 points in two pieces, both the guest's at alice; one undo takes both.
    boraBoard.beginStroke({0, 500});
    for (int i = 1; i < 700; ++i) boraBoard.extendStroke({i * 1.42, 500 + (i % 2) * 3.0});
    boraBoard.endStroke();
    ASSERT_TRUE(spinUntil([&] { return aliceBoard.board().size() == 3 && aliceBoard.board().strokes()[2].points.size() > 90; },
                          kMediaLimitMs))
        << "strokes at alice: " << aliceBoard.board().size();
    EXPECT_EQ(aliceBoard.board().strokes()[1].author, boraId);
    EXPECT_EQ(aliceBoard.board().strokes()[2].author, boraId);
    EXPECT_TRUE(aliceBoard.board().strokes()[2].continuation);
    ASSERT_TRUE(boraBoard.undo());
    EXPECT_TRUE(spinUntil([&] { return aliceBoard.board().size() == 1; }, kMediaLimitMs)) << "the undo did not arrive";

    // The guest's clear leaves the presenter's screen; the presenter's empties hers.
    boraBoard.clearAll();
    boraBoard.beginStroke({500, 700});
    boraBoard.extendStroke({600, 700});
    boraBoard.endStroke();
    ASSERT_TRUE(spinUntil([&] { return aliceBoard.board().size() == 2; }, kMediaLimitMs))
        << "the stroke after the guest's clear never arrived";
    EXPECT_EQ(aliceBoard.board().strokes().first().author, QStringLiteral("alice")) << "the guest cleared the screen";
    aliceBoard.clearAll();
    EXPECT_TRUE(spinUntil([&] { return boraBoard.board().isEmpty(); }, kMediaLimitMs)) << "alice's clear did not arrive";

    // The guest's hover moves a pointer on alice's screen; alice's desktop
    // answer takes the hint away from the guest.
    PointerBoard alicePointers(aliceLine, QStringLiteral("alice"));
    PointerBoard boraPointers(boraLine, QStringLiteral("alice"));
    alicePointers.open();
    boraPointers.open();
    env.clock->advance(PointerBoard::kHintAfterMs);
    ASSERT_TRUE(boraPointers.hintShown());
    boraPointers.hover({250, 750});
    ASSERT_TRUE(spinUntil([&] { return alicePointers.pointers().size() == 1; }, kMediaLimitMs));
    EXPECT_EQ(alicePointers.pointers().first().id, boraId);
    EXPECT_NEAR(alicePointers.pointers().first().at.x(), 250, 1);
    aliceLine.publishActivityData(QJsonObject{{"rc", "cap"}, {"id", "alice"}, {"desktop", true}});
    EXPECT_TRUE(spinUntil([&] { return !boraPointers.hintShown(); }, kMediaLimitMs)) << "alice's cap did not arrive";
  }

  // Alice puts the guest out: the server has her no more once the service
  // has answered (a withdrawn token alone ends nothing until her session
  // times out), her room ends and she shows the end.
  const std::optional<qint64> boraFeed = tokens.firstFeedOf(boraId, QStringLiteral("meeting:") + code);
  ASSERT_TRUE(boraFeed.has_value());
  ASSERT_TRUE(rooms.participants(QStringLiteral("meeting:") + code).contains(*boraFeed));
  tavrune::testing::await(meetingsOfAlice.kick(code, boraId));
  EXPECT_FALSE(rooms.participants(QStringLiteral("meeting:") + code).contains(*boraFeed))
      << "the guest's media session outlives the kick";
  EXPECT_TRUE(spinUntil([&] { return bora.stage() == GuestMeetingController::Stage::Ended; }, kMediaLimitMs))
      << "stage " << int(bora.stage());
  EXPECT_TRUE(spinUntil([&] { return !gridShowsCameraOf(*aliceRoom, boraId) && aliceRoom->remoteParticipants().isEmpty(); },
                        kMediaLimitMs))
      << "the guest is still in alice's room";

  // The visitor never sent a session token, and never touched alice's session.
  int guestRequests = 0;
  for (const tavrune::testing::RecordedRequest& r : env.service.requests()) {
    const bool guestPath = r.path == "/meetings/" + code || r.path.startsWith("/meetings/" + code + "/guest");
    if (!guestPath) continue;
    ++guestRequests;
    EXPECT_FALSE(r.hasHeader(QStringLiteral("Authorization"))) << r.method.toStdString() << " " << r.path.toStdString();
  }
  EXPECT_GE(guestRequests, 3);
  EXPECT_EQ(alice->room(), aliceRoom);
  EXPECT_EQ(alice->statusKey(), QStringLiteral("connected"));
  EXPECT_TRUE(alice->inMeeting());

  tavrune::testing::await(bora.leave());
  tavrune::testing::await(alice->leave());
  alice.reset();
  env.TearDown();
  server.terminate();
  if (!server.waitForFinished(3000)) server.kill();
}

}  // namespace
