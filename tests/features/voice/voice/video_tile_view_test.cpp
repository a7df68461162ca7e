#include "core/voice_session/loopback_media_room.h"
#include "core/voice_session/voice_test_env.h"
#include "features/voice/voice/presentation/views/video_tile_view.h"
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
  room.showPicture("cam-ann", solidFrame(16, 9, qRgb(220, 30, 30)));
  VideoTileView tile(VoiceTile{"ann", "cam-ann", false}, &room);
  tile.resize(320, 180);
  ASSERT_FALSE(tile.picture().isNull());
  EXPECT_EQ(rendered(tile).pixel(160, 60), qRgb(220, 30, 30));

  // Another track's picture changes nothing; a new one of its own is drawn.
  room.showPicture("cam-bob", solidFrame(16, 9, qRgb(30, 30, 220)));
  EXPECT_EQ(rendered(tile).pixel(160, 60), qRgb(220, 30, 30));
  room.showPicture("cam-ann", solidFrame(16, 9, qRgb(30, 200, 30)));
  EXPECT_EQ(rendered(tile).pixel(160, 60), qRgb(30, 200, 30));

  // A short buffer is not a picture: the last good one stays.
  room.showPicture("cam-ann", VideoFrame{16, 9, QByteArray(10, '\0')});
  EXPECT_EQ(rendered(tile).pixel(160, 60), qRgb(30, 200, 30));

  // Moved to a track with no picture yet: the tile is dark, the label stays.
  tile.setTile(VoiceTile{"dan", "cam-dan", true});
  EXPECT_TRUE(tile.picture().isNull());
  EXPECT_NE(rendered(tile).pixel(160, 60), qRgb(30, 200, 30));
}

namespace {

// A session in a loopback room where "cat" shows a camera.
class VideoTileMirroring : public tavrune::testing::VoiceEnv {
 protected:
  void SetUp() override {
    VoiceEnv::SetUp();
    answerToken(tavrune::testing::FakeReply::json(
        QJsonObject{{"url", "loopback://tile-mirroring?demo=ann,cat"}, {"token", "bob:tile-mirroring"}}));
    joinVc1();
    tavrune::testing::await(voice->toggleCam());
    tavrune::testing::await(voice->setScreenShare(true));
    settle();
  }
};

}  // namespace

// The room's picture reads white to black, left to right. The own camera is
// shown as a mirror shows the user; the own screen and what others send read
// as they are. A square tile letterboxes the wide picture.
TEST_F(VideoTileMirroring, OnlyTheOwnCameraIsDrawnMirroredAndEveryPictureFits) {
  struct Case {
    const char* name;
    bool local;
    bool mirrored;
  };
  const QList<Case> cases{{"own camera", true, true}, {"own screen", true, false}, {"cat's camera", false, false}};
  const QList<VoiceTile> tiles = voice->videoTiles();
  ASSERT_EQ(tiles.size(), 3);
  for (qsizetype i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const VoiceTile& tile = tiles[i];
    EXPECT_EQ(tile.local, c.local);
    for (const QSize size : {QSize(320, 180), QSize(240, 240)}) {
      VideoTileView view(tile, voice->room());
      view.resize(size);
      ASSERT_FALSE(view.picture().isNull()) << "no picture of the track";
      const QImage image = rendered(view);
      const QRect drawn = fittedPictureRect(view.picture().size(), view.rect());
      const int y = drawn.top() + drawn.height() / 3;
      const QRgb left = image.pixel(drawn.left() + drawn.width() / 16, y);
      const QRgb right = image.pixel(drawn.right() - drawn.width() / 16, y);
      EXPECT_EQ(left, c.mirrored ? qRgb(0, 0, 0) : qRgb(255, 255, 255)) << size.width();
      EXPECT_EQ(right, c.mirrored ? qRgb(255, 255, 255) : qRgb(0, 0, 0)) << size.width();
      // Outside the fitted picture the tile keeps its own background.
      if (drawn.top() > 0) EXPECT_NE(image.pixel(size.width() / 2, drawn.top() / 2), left);
    }
  }
}

TEST(VideoTileView, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  LoopbackMediaRoom room;
  room.showPicture("cam", solidFrame(64, 36, qRgb(40, 120, 200)));
  tavrune::testing::ShotSpec spec{"voice_video_tile", [&room](QWidget* host) -> QWidget* {
                           return new VideoTileView(VoiceTile{"ann (you)", "cam", true}, &room, host);
                         },
                         {QSize(320, 240)}};
  tavrune::testing::expectShots(tavrune::testing::saveShots(spec));
}
