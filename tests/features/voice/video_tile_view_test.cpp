#include "core/voice_session/loopback_media_room.h"
#include "features/voice/presentation/views/video_tile_view.h"
#include "shared/view_shots.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

VideoFrame solidFrame(int width, int height, QRgb colour) {
  VideoFrame frame{width, height, QByteArray()};
  for (int i = 0; i < width * height; ++i) {
    frame.rgba.append(static_cast<char>(qRed(colour)));
    frame.rgba.append(static_cast<char>(qGreen(colour)));
    frame.rgba.append(static_cast<char>(qBlue(colour)));
    frame.rgba.append(static_cast<char>(0xFF));
  }
  return frame;
}

QImage rendered(QWidget& widget) {
  QImage image(widget.size(), QImage::Format_ARGB32);
  widget.render(&image);
  return image;
}

}  // namespace

TEST(VideoTileView, PicturesFitTheTileWithTheirAspectKept) {
  struct Case {
    QSize picture;
    QRect box;
    QRect expected;
  };
  const QList<Case> cases{
      {{1280, 720}, {0, 0, 320, 180}, {0, 0, 320, 180}},
      {{1280, 720}, {0, 0, 320, 320}, {0, 70, 320, 180}},   // letterboxed
      {{720, 1280}, {0, 0, 320, 180}, {109, 0, 101, 180}},  // a phone held upright
      {{0, 0}, {0, 0, 320, 180}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(fittedPictureRect(c.picture, c.box), c.expected) << c.picture.width();
}

TEST(VideoTileView, DrawsTheNewestPictureOfItsOwnTrackOnly) {
  LoopbackMediaRoom room;
  QMap<QString, VideoFrame> frames{{"cam-ann", solidFrame(16, 9, qRgb(220, 30, 30))}};
  VideoTileView tile(VoiceTile{"ann", "cam-ann", false}, &room, nullptr,
                     [&frames](const QString& track) -> std::optional<VideoFrame> {
                       if (!frames.contains(track)) return std::nullopt;
                       return frames.value(track);
                     });
  tile.resize(320, 180);
  ASSERT_FALSE(tile.picture().isNull());
  EXPECT_EQ(rendered(tile).pixel(160, 60), qRgb(220, 30, 30));

  // Another track's picture changes nothing; a new one of its own is drawn.
  frames["cam-bob"] = solidFrame(16, 9, qRgb(30, 30, 220));
  emit room.videoFrameReady("cam-bob");
  EXPECT_EQ(rendered(tile).pixel(160, 60), qRgb(220, 30, 30));
  frames["cam-ann"] = solidFrame(16, 9, qRgb(30, 200, 30));
  emit room.videoFrameReady("cam-ann");
  EXPECT_EQ(rendered(tile).pixel(160, 60), qRgb(30, 200, 30));

  // A short buffer is not a picture: the last good one stays.
  frames["cam-ann"] = VideoFrame{16, 9, QByteArray(10, '\0')};
  emit room.videoFrameReady("cam-ann");
  EXPECT_EQ(rendered(tile).pixel(160, 60), qRgb(30, 200, 30));

  // Moved to a track with no picture yet: the tile is dark, the label stays.
  tile.setTile(VoiceTile{"dan", "cam-dan", true});
  EXPECT_TRUE(tile.picture().isNull());
  EXPECT_NE(rendered(tile).pixel(160, 60), qRgb(30, 200, 30));
}

TEST(VideoTileView, Shots) {
  if (!tavrune::testing::shotsWanted()) GTEST_SKIP() << "TAVRUNE_SHOTS_DIR not set";
  tavrune::testing::ShotSpec spec{"voice_video_tile", [](QWidget* host) -> QWidget* {
                           const VideoFrame frame = solidFrame(64, 36, qRgb(40, 120, 200));
                           return new VideoTileView(VoiceTile{"ann (you)", "cam", true}, nullptr, host,
                                                    [frame](const QString&) { return std::optional<VideoFrame>(frame); });
                         },
                         {QSize(320, 240)}};
  tavrune::testing::expectShots(tavrune::testing::saveShots(spec));
}
