// The HLS player over real streams from the stand-in: a live test pattern
// reaches a first picture of its size and its time goes on, a recording
// plays from its start, and an address that is not there stays black.
#include "features/voice/broadcasts/presentation/views/broadcast_hls_player.h"

#include "core/server/server_config.h"
#include "support/fake_service.h"
#include "support/hls_pattern_stream.h"
#include "support/test_async.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QSlider>
#include <QToolButton>
#include <QVideoFrame>
#include <QVideoSink>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Decoding on a loaded machine: generous, and only ever waited on.
constexpr int kPlayTimeoutMs = 30000;

class BroadcastHlsPlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override { ServerConfig::setAddresses({service.baseUrl(), service.baseUrl(), service.baseUrl()}); }
  void TearDown() override { ServerConfig::setAddresses(ServiceAddresses::defaults()); }
  QUrl at(const QString& path) const { return QUrl(service.baseUrl() + path); }

  FakeService service;
};

}  // namespace

TEST_F(BroadcastHlsPlaybackTest, ALiveStreamReachesAFirstPictureOfItsSizeAndGoesOn) {
  auto stream = std::make_shared<HlsPatternStream>();
  ASSERT_TRUE(stream->running()) << "the encoders of the stand-in's stream are installed";
  serveLiveHls(service, "/hls/ayse", stream);

  BroadcastHlsPlayer player(at("/hls/ayse/index.m3u8"));
  player.resize(480, 270);
  player.show();
  ASSERT_TRUE(spinUntil([&] { return player.framesShown() > 0; }, kPlayTimeoutMs));
  EXPECT_EQ(player.picture().size(), HlsPatternStream::kPictureSize);
  const int first = player.framesShown();
  const qint64 started = player.player()->position();
  EXPECT_TRUE(spinUntil([&] { return player.framesShown() > first + 10 && player.player()->position() > started; },
                        kPlayTimeoutMs))
      << "frames " << player.framesShown() << ", position " << player.player()->position();
  EXPECT_GE(service.count("GET", "/hls/ayse/segment.ts"), 1);
}

TEST_F(BroadcastHlsPlaybackTest, ARecordingPlaysFromItsStart) {
  const QList<HlsSegment> recording = recordHlsPattern(4);
  ASSERT_GE(recording.size(), 3);
  serveRecordedHls(service, "/hls/vod-1", [recording] { return recording; });

  BroadcastHlsPlayer player(at("/hls/vod-1/index.m3u8"));
  player.show();
  ASSERT_TRUE(spinUntil([&] { return player.framesShown() > 0; }, kPlayTimeoutMs));
  EXPECT_EQ(player.picture().size(), HlsPatternStream::kPictureSize);
  EXPECT_LT(player.player()->position(), 2000) << "starts at the beginning, not at a live edge";
  EXPECT_TRUE(spinUntil([&] { return player.player()->duration() >= 3000; }, kPlayTimeoutMs))
      << "duration " << player.player()->duration();
  const QList<RecordedRequest> segments = service.requestsTo("GET", "/hls/vod-1/segment.ts");
  ASSERT_FALSE(segments.isEmpty());
  EXPECT_EQ(segments.first().query.queryItemValue("n"), "0");
}

// The first play of a recording stood at its first picture while the
// segments came; only that first picture was ever checked.
TEST_F(BroadcastHlsPlaybackTest, ARecordingPlaysOnPastItsFirstPicture) {
  const QList<HlsSegment> recording = recordHlsPattern(6);
  ASSERT_GE(recording.size(), 3);
  // Made on the first request, as the stand-in's recordings are.
  serveRecordedHls(service, "/hls/vod-2", [recording] { return recording; });

  BroadcastHlsPlayer player(at("/hls/vod-2/index.m3u8"));
  player.resize(480, 270);
  player.show();
  ASSERT_TRUE(spinUntil([&] { return player.framesShown() > 0; }, kPlayTimeoutMs));
  const QImage first = player.picture();
  EXPECT_TRUE(spinUntil([&] { return player.player()->position() >= 3000; }, kPlayTimeoutMs))
      << "position " << player.player()->position() << ", frames " << player.framesShown();
  EXPECT_NE(player.picture(), first) << "the picture stood still";
}

// The decoder waits while the sink hands a frame over. The player turned
// the frame into a picture right there, and the first conversion in a
// process can take a second where it sets up its converter: the first play
// then stood at its first picture with no seek bar. Each hand-over must be
// over before the frame is taken.
TEST_F(BroadcastHlsPlaybackTest, AFrameIsTakenOnlyOnceTheDecoderHasHandedItOver) {
  const QList<HlsSegment> recording = recordHlsPattern(4);
  ASSERT_GE(recording.size(), 2);
  serveRecordedHls(service, "/hls/vod-4", [recording] { return recording; });

  BroadcastHlsPlayer player(at("/hls/vod-4/index.m3u8"));
  player.resize(480, 270);
  player.show();
  int handedOver = 0;
  int takenDuringHandOver = 0;
  // Connected after the player's own handler, so it sees what that did: the
  // frame being handed over is not among those shown yet.
  QVideoSink* sink = player.player()->videoSink();
  ASSERT_NE(sink, nullptr);
  QObject::connect(sink, &QVideoSink::videoFrameChanged, &player, [&](const QVideoFrame& frame) {
    if (!frame.isValid()) return;
    ++handedOver;
    if (player.framesShown() >= handedOver) ++takenDuringHandOver;
  });
  ASSERT_TRUE(spinUntil([&] { return handedOver >= 5 && player.framesShown() >= 5; }, kPlayTimeoutMs))
      << "handed over " << handedOver << ", shown " << player.framesShown();
  EXPECT_EQ(takenDuringHandOver, 0);
  EXPECT_EQ(player.picture().size(), HlsPatternStream::kPictureSize);
}

// The player had no seek bar and no volume.
TEST_F(BroadcastHlsPlaybackTest, ARecordingSeeksFromItsBarAndItsSoundIsSet) {
  const QList<HlsSegment> recording = recordHlsPattern(8);
  ASSERT_GE(recording.size(), 3);
  serveRecordedHls(service, "/hls/vod-3", [recording] { return recording; });
  BroadcastHlsPlayer player(at("/hls/vod-3/index.m3u8"));
  player.resize(480, 270);
  player.show();
  auto* seek = player.findChild<QSlider*>("hls_seek");
  auto* play = player.findChild<QToolButton*>("hls_play");
  ASSERT_TRUE(seek && play);
  ASSERT_TRUE(spinUntil([&] { return seek->isVisible() && seek->maximum() >= 4000; }, kPlayTimeoutMs))
      << "no seek bar over a recording of " << player.player()->duration() << " ms";
  ASSERT_TRUE(spinUntil([&] { return player.framesShown() > 0; }, kPlayTimeoutMs));
  // Paused, only the seek moves it.
  play->click();
  ASSERT_TRUE(spinUntil([&] { return player.player()->playbackState() == QMediaPlayer::PausedState; }));
  const qint64 pausedAt = player.player()->position();
  ASSERT_LT(pausedAt, 2000);
  // Three clicks beside the handle, a second each.
  for (int i = 0; i < 3; ++i) seek->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_TRUE(spinUntil([&] { return player.player()->position() >= pausedAt + 2500; }, kPlayTimeoutMs))
      << "position " << player.player()->position() << " after pausing at " << pausedAt;
  EXPECT_EQ(player.player()->playbackState(), QMediaPlayer::PausedState);
  bool later = false;
  for (const RecordedRequest& r : service.requestsTo("GET", "/hls/vod-3/segment.ts")) {
    later = later || r.query.queryItemValue("n").toInt() >= 2;
  }
  EXPECT_TRUE(later) << "the seek fetched no later segment";

  auto* volume = player.findChild<QSlider*>("hls_volume");
  auto* mute = player.findChild<QToolButton*>("hls_mute");
  ASSERT_TRUE(volume && mute);
  volume->setValue(30);
  EXPECT_NEAR(player.audio()->volume(), 0.3, 0.01);
  mute->click();
  EXPECT_TRUE(player.audio()->isMuted());
  mute->click();
  EXPECT_FALSE(player.audio()->isMuted());
}

TEST_F(BroadcastHlsPlaybackTest, ALiveStreamHasNoSeekBar) {
  auto stream = std::make_shared<HlsPatternStream>();
  ASSERT_TRUE(stream->running());
  serveLiveHls(service, "/hls/live-1", stream);
  BroadcastHlsPlayer player(at("/hls/live-1/index.m3u8"));
  player.show();
  ASSERT_TRUE(spinUntil([&] { return player.framesShown() > 0; }, kPlayTimeoutMs));
  EXPECT_FALSE(player.findChild<QSlider*>("hls_seek")->isVisible());
}

TEST_F(BroadcastHlsPlaybackTest, AnAddressThatIsNotThereStaysBlack) {
  BroadcastHlsPlayer player(at("/hls/nobody/index.m3u8"));
  player.show();
  ASSERT_TRUE(spinUntil([&] {
    return player.player()->error() != QMediaPlayer::NoError ||
           player.player()->mediaStatus() == QMediaPlayer::InvalidMedia;
  }, kPlayTimeoutMs));
  EXPECT_EQ(player.framesShown(), 0);
  EXPECT_TRUE(player.picture().isNull());
  EXPECT_EQ(service.count("GET", "/hls/nobody/index.m3u8"), 1);
}

// The addresses come from the service and from other viewers' updates: the
// player opens none but a stream on the service's own hosts.
TEST_F(BroadcastHlsPlaybackTest, OnlyAStreamOnTheServicesOwnHostsIsOpened) {
  FakeService elsewhere;
  auto stream = std::make_shared<HlsPatternStream>();
  serveLiveHls(elsewhere, "/hls/ayse", stream);
  const QUrl refused[] = {
      QUrl(elsewhere.baseUrl() + "/hls/ayse/index.m3u8"),
      QUrl::fromLocalFile(QStringLiteral("/etc/hostname")),
      QUrl(QStringLiteral("rtsp://127.0.0.1/ayse")),
  };
  for (const QUrl& url : refused) {
    BroadcastHlsPlayer player(url);
    player.show();
    EXPECT_TRUE(player.player()->source().isEmpty()) << url.toString().toStdString();
  }
  EXPECT_EQ(elsewhere.count("GET", "/hls/ayse/index.m3u8"), 0);
  BroadcastHlsPlayer own(at("/hls/ayse/index.m3u8"));
  EXPECT_EQ(own.player()->source(), at("/hls/ayse/index.m3u8"));
}
