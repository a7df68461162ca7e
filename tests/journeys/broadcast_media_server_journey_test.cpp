// A broadcast between two apps through a real media server: the user goes
// live from the app with the camera on, and the second account, in an app
// process of its own, watches and is shown the camera's pictures. The
// stand-in is given the server inside a private network namespace of the
// test's own, where nothing reaches the outside network; the cameras send
// test pictures, since the machine has none.
#include "journey_client.h"
#include "journey_fixture.h"

#include "core/media_webrtc/webrtc_media_room.h"
#include "core/voice_session/media_room_factory.h"
#include "demo_data.h"
#include "features/voice/voice/presentation/views/video_tile_view.h"
#include "support/media_namespace.h"

#include <QLabel>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

namespace tavrune::journeys {

namespace {

using namespace tavrune::testing::netns;

// Both apps' rooms: the program's own WebRTC room, gathering its addresses
// as it does anywhere, with a test tone and test pictures for the missing
// devices, and a keep-alive within the test server's short session limit.
std::unique_ptr<MediaRoomClient> namespaceRoom(const RoomOptions& options) {
  GstPeerSettings media;
  media.testTone = true;
  media.silentOutput = true;
  media.testVideo = true;
  auto room = std::make_unique<WebRtcMediaRoom>(options, media);
  room->setKeepAliveInterval(kKeepAliveMs);
  return room;
}

class BroadcastMediaServerJourney : public SignedInJourney {
 public:
  // Before the fixture is made: its stand-in reads the server's address as
  // it is built. Only the first app starts the server; the other one, a
  // child of it, shares its namespace.
  static void SetUpTestSuite() {
    if (!insideNamespace() || JourneyClient::elsewhere()) return;
    server_ = new NamespaceServer(true);
    whyNot_ = server_->start();
    if (!whyNot_.isEmpty()) return;
    if (!server_->listening()) {
      broken_ = QStringLiteral("the media server never listened: ") + QString::fromStdString(server_->output());
      return;
    }
    qputenv("TAVRUNE_JANUS_URL", QStringLiteral("ws://%1:%2").arg(kServerAddress).arg(kServerPort).toUtf8());
    qputenv("TAVRUNE_JANUS_ADMIN_URL",
            QStringLiteral("http://%1:%2/admin").arg(kServerAddress).arg(kAdminPort).toUtf8());
    qputenv("TAVRUNE_JANUS_ADMIN_SECRET", kAdminSecret.toUtf8());
  }
  static void TearDownTestSuite() {
    if (!server_) return;
    server_->server.terminate();
    if (!server_->server.waitForFinished(3000)) server_->server.kill();
    delete server_;
    server_ = nullptr;
  }

 protected:
  void SetUp() override {
    if (!insideNamespace()) {
      outside_ = true;
      runAgainInsideNamespace();
      return;
    }
    // Only a machine without the namespace tools or the media server skips;
    // a server that starts and never listens is a failure.
    if (!whyNot_.isEmpty()) GTEST_SKIP() << whyNot_.toStdString();
    ASSERT_TRUE(broken_.isEmpty()) << broken_.toStdString();
    setWebRtcRoomMaker(&namespaceRoom);
    SignedInJourney::SetUp();
  }
  devservice::DemoAccount signedInAs() const override {
    return JourneyClient::elsewhere() ? devservice::secondDemoAccount(client.account()) : client.account();
  }
  bool away() const { return outside_ || stopped(); }

 private:
  bool outside_ = false;
  static inline NamespaceServer* server_ = nullptr;
  static inline QString whyNot_;
  static inline QString broken_;
};

// The other app: opens the guild, watches the user's broadcast, and is shown
// a stream of the camera's pictures, not a spinner.
void watchTheCamera(const QString& streamer) {
  JourneyClient::clickOn(QStringLiteral("rail_guild_g-demo"));
  JourneyClient::clickOn(QStringLiteral("live-") + streamer, Qt::LeftButton, 30000);
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("watch_page")), nullptr) << "no watch page in the other app";
  auto* stream = JourneyClient::waitFor<VideoTileView>(QStringLiteral("watch_stream"), kMediaLimitMs);
  ASSERT_NE(stream, nullptr) << "the other app found no video of the streamer";
  // Pictures that keep coming: each one drawn is a new image.
  QSet<qint64> pictures;
  EXPECT_TRUE(JourneyClient::settle(
      [&] {
        auto* shown = JourneyClient::find<VideoTileView>(QStringLiteral("watch_stream"));
        if (shown && !shown->picture().isNull()) pictures.insert(shown->picture().cacheKey());
        return pictures.size() > 10;
      },
      kMediaLimitMs))
      << "the other app was shown " << pictures.size() << " pictures of the streamer";
  auto* shown = JourneyClient::find<VideoTileView>(QStringLiteral("watch_stream"));
  ASSERT_NE(shown, nullptr);
  EXPECT_FALSE(shown->pictureRect().isEmpty()) << "the picture is not drawn in the page";
}

}  // namespace

TEST_F(BroadcastMediaServerJourney, AnotherAppIsShownTheStreamersCamera) {
  if (away()) return;
  const QString me = client.account().username;
  if (JourneyClient::elsewhere()) {
    watchTheCamera(me);
    return;
  }

  JourneyClient::clickOn(QStringLiteral("rail_guild_g-demo"));
  client.settleRequests();
  JourneyClient::clickOn(QStringLiteral("go_live"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("go_live_dialog")), nullptr);
  JourneyClient::clickOn(QStringLiteral("go_live_app"));
  ASSERT_TRUE(client.settleReceived("POST", "/broadcast/start"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("broadcaster_bar"), kMediaLimitMs), nullptr) << "no broadcaster page";
  JourneyClient::clickOn(QStringLiteral("broadcast_camera"), Qt::LeftButton, kMediaLimitMs);
  auto* own = JourneyClient::waitFor<VideoTileView>(QStringLiteral("broadcast_tile"), kMediaLimitMs);
  ASSERT_NE(own, nullptr) << "the camera's tile never came";
  EXPECT_TRUE(JourneyClient::settle(
      [] {
        auto* tile = JourneyClient::find<VideoTileView>(QStringLiteral("broadcast_tile"));
        return tile && !tile->picture().isNull();
      },
      kMediaLimitMs))
      << "the streamer's own camera shows nothing";
  client.shot(QStringLiteral("broadcast_media_server_streamer"));

  const AnotherClient otherApp = client.startAnotherClient();
  ASSERT_TRUE(otherApp.started()) << "the other app did not start";
  const auto otherAppEnded = [&] { return otherApp.ended(); };
  EXPECT_TRUE(JourneyClient::settle(
      [&] {
        auto* count = JourneyClient::find<QLabel>(QStringLiteral("viewer_count"));
        return otherAppEnded() || (count && count->text() == QLatin1String("1"));
      },
      60000))
      << "the streamer never counted the other app";
  ASSERT_TRUE(JourneyClient::settle(otherAppEnded, 90000)) << "the other app never finished watching";
  EXPECT_TRUE(otherApp.passed()) << "the other app was not shown the camera (its output above)";

  JourneyClient::clickOn(QStringLiteral("end_broadcast"));
  EXPECT_TRUE(client.settleReceived("POST", "/broadcast/stop"));
}

}  // namespace tavrune::journeys
