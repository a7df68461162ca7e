// The HLS player over real streams from the stand-in: a live test pattern
// reaches a first picture of its size and its time goes on, a recording
// plays from its start, and an address that is not there stays black.
#include "features/voice/broadcasts/presentation/views/broadcast_hls_player.h"

#include "support/fake_service.h"
#include "support/hls_pattern_stream.h"
#include "support/test_async.h"

#include <QMediaPlayer>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Decoding on a loaded machine: generous, and only ever waited on.
constexpr int kPlayTimeoutMs = 30000;

class BroadcastHlsPlaybackTest : public ::testing::Test {
 protected:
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
