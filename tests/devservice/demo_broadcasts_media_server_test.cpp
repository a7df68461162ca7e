// A broadcast reaches another client through the media server: the stand-in
// is given a real one (inside a private network namespace of the test's
// own), the streamer goes live from the app with a camera, and a second
// client watching through the stand-in's routes receives its pictures.
#include "demo_data.h"
#include "devservice/demo_client.h"

#include "core/app_kernel/memory_preferences_store.h"
#include "core/app_kernel/prefs.h"
#include "core/media_webrtc/webrtc_media_room.h"
#include "core/network/http_client.h"
#include "core/realtime/gateway_client.h"
#include "core/time/clock.h"
#include "features/voice/broadcasts/data/datasources/broadcast_remote_data_source.h"
#include "features/voice/broadcasts/presentation/controllers/broadcast_session.h"
#include "support/fake_service.h"
#include "support/media_namespace.h"
#include "support/test_async.h"

#include <gtest/gtest.h>

namespace tavrune::devservice {

namespace {

using devservice_tests::DemoHttp;
using namespace tavrune::testing::netns;
using tavrune::testing::spinUntil;

// One signed-in client's broadcast side: its own gateway connection, HTTP
// client and session, with rooms on the media server.
struct BroadcastClient {
  BroadcastClient(const tavrune::testing::FakeService& service, const DemoAccount& account, const GstPeerSettings& media,
                  SystemClock& realTime)
      : name(account.username) {
    const QString token = account.token;
    http = std::make_shared<HttpClient>(HttpClientOptions{QUrl(service.baseUrl())},
                                        [token] { return std::optional<QString>(token); }, HttpClient::TokenCallback(),
                                        nullptr, nullptr);
    gateway.setApiBaseUrl(service.baseUrl());
    gateway.start(token);
    auto api = std::make_shared<BroadcastRemoteDataSource>(http);
    session = std::make_unique<BroadcastSession>(
        &gateway,
        [media, &realTime](const QString&, const RoomOptions& options) -> std::unique_ptr<MediaRoomClient> {
          auto room = std::make_unique<WebRtcMediaRoom>(options, media);
          room->setSignallingClock(&realTime);
          room->setKeepAliveInterval(kKeepAliveMs);
          return room;
        },
        [api] { return api; });
  }
  ~BroadcastClient() {
    session.reset();
    gateway.stop();
  }
  // The session reads the signed-in name as it starts or watches.
  void signedIn() const { Prefs::setString(QStringLiteral("curUser"), name); }

  QString name;
  std::shared_ptr<HttpClient> http;
  GatewayClient gateway;
  std::unique_ptr<BroadcastSession> session;
};

}  // namespace

TEST(DemoBroadcastsMediaServer, AViewerReceivesTheStreamersCameraThroughTheMediaServer) {
  if (!insideNamespace()) {
    runAgainInsideNamespace();
    return;
  }
  NamespaceServer ns(true);
  ASSERT_TRUE(ns.configDir.isValid());
  if (const QString why = ns.start(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  ASSERT_TRUE(ns.listening()) << ns.output();
  // What scripts/run hands the stand-in when asked for a media server.
  qputenv("TAVRUNE_JANUS_URL", QStringLiteral("ws://%1:%2").arg(kServerAddress).arg(kServerPort).toUtf8());
  qputenv("TAVRUNE_JANUS_ADMIN_URL", QStringLiteral("http://%1:%2/admin").arg(kServerAddress).arg(kAdminPort).toUtf8());
  qputenv("TAVRUNE_JANUS_ADMIN_SECRET", kAdminSecret.toUtf8());
  tavrune::testing::await(Prefs::init(std::make_shared<MemoryPreferencesStore>(QJsonObject{})));
  SystemClock realTime;
  {
    tavrune::testing::FakeService service;
    const DemoAccount first;
    installDemoData(service, first);
    BroadcastClient streamer(service, first, ns.media, realTime);
    BroadcastClient viewer(service, secondDemoAccount(first), ns.media, realTime);
    ASSERT_TRUE(spinUntil([&] { return streamer.gateway.connected() && viewer.gateway.connected(); }, kMediaLimitMs));

    streamer.signedIn();
    const std::optional<QString> started =
        tavrune::testing::await(streamer.session->startBroadcast("g-demo", "Ağ üstünden"), kMediaLimitMs);
    ASSERT_EQ(started, std::nullopt) << started->toStdString();
    auto* streamerRoom = qobject_cast<WebRtcMediaRoom*>(streamer.session->room());
    ASSERT_NE(streamerRoom, nullptr) << "the stand-in handed out no media server address";
    tavrune::testing::await(streamer.session->toggleCam(), kMediaLimitMs);
    ASSERT_TRUE(streamer.session->camOn());

    viewer.signedIn();
    const std::optional<QString> watched =
        tavrune::testing::await(viewer.session->watch(first.username), kMediaLimitMs);
    ASSERT_EQ(watched, std::nullopt) << watched->toStdString();
    auto* viewerRoom = qobject_cast<WebRtcMediaRoom*>(viewer.session->room());
    ASSERT_NE(viewerRoom, nullptr);
    ASSERT_TRUE(spinUntil([&] { return viewer.session->streamTrack().has_value(); }, kMediaLimitMs))
        << "the viewer found no video of the streamer";
    const QString track = *viewer.session->streamTrack();
    EXPECT_TRUE(spinUntil([&] { return viewerRoom->framesFrom(first.username) > 10; }, kMediaLimitMs))
        << "no frames of the streamer at the viewer";
    EXPECT_TRUE(viewerRoom->latestFrame(track).has_value()) << "no picture to show in the watch page";
    EXPECT_TRUE(spinUntil([&] { return streamer.session->viewers() == 1; }, kMediaLimitMs))
        << "the streamer never counted the viewer";

    // The layer the viewer asks for reaches the server without breaking the stream.
    tavrune::testing::await(viewer.session->setQuality(VideoQuality::Low), kMediaLimitMs);
    const int before = viewerRoom->framesFrom(first.username);
    EXPECT_TRUE(spinUntil([&] { return viewerRoom->framesFrom(first.username) > before + 10; }, kMediaLimitMs));

    // The viewer leaves the room without a word; the media server knows, and
    // the count follows it at the streamer's next heartbeat.
    tavrune::testing::await(viewer.session->leaveWatch(), kMediaLimitMs);
    EXPECT_TRUE(spinUntil([&] {
      DemoHttp(service, first.token).post("/broadcast/heartbeat", QJsonObject{});
      return streamer.session->viewers() == 0;
    }, kMediaLimitMs)) << "the viewer still counted after leaving the room";

    tavrune::testing::await(streamer.session->stopBroadcast(), kMediaLimitMs);
  }
  Prefs::resetForTesting();
  ns.server.terminate();
  if (!ns.server.waitForFinished(3000)) ns.server.kill();
}

}  // namespace tavrune::devservice
