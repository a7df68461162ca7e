// The own camera on the real media backend, its capture being the test
// source's colour bars: every voice view draws it as a mirror shows the
// user (the bars run the other way), fitted inside a tile and covering the
// full-screen view; the own screen reads as it is.
#include "core/app_kernel/l10n.h"
#include "core/media_webrtc/gst_runtime.h"
#include "core/media_webrtc/webrtc_media_room.h"
#include "core/voice_session/voice_test_env.h"
#include "features/voice/voice/presentation/views/video_tile_view.h"
#include "features/voice/voice/presentation/views/voice_fullscreen_view.h"
#include "features/voice/voice/presentation/views/voice_pip.h"
#include "features/voice/voice/presentation/views/voice_video_area.h"
#include "shared/view_shots.h"
#include "support/fake_janus.h"

#include <QImage>

using namespace tavrune;
using tavrune::testing::spinUntil;

namespace {

// The seven bars of the test source, left to right, as which of red, green
// and blue are lit.
const QList<QList<bool>> kOwnCameraBars{{true, true, true},  {true, true, false}, {false, true, true},
                                        {false, true, false}, {true, false, true}, {true, false, false},
                                        {false, false, true}};

// Which bar a colour is, -1 for none.
int ownCameraBarOf(QRgb colour) {
  // A lit channel must be above 150 and an unlit one below 60. Values between match neither, so a
  // blurred edge or a mid grey gives -1. Black gives -1 too, as every bar has at least one lit
  // channel.
  const QList<int> channels{qRed(colour), qGreen(colour), qBlue(colour)};
  for (int bar = 0; bar < kOwnCameraBars.size(); ++bar) {
    bool matches = true;
    for (int c = 0; c < 3; ++c) matches = matches && (kOwnCameraBars[bar][c] ? channels[c] > 150 : channels[c] < 60);
    if (matches) return bar;
  }
  return -1;
}

// The bars as drawn across `drawn` (the picture's rectangle) in `image`,
// each read at its middle, in the upper part where all seven stand; a bar
// cut off the image reads as the one expected there (`expected`).
QList<int> ownCameraBarsDrawn(const QImage& image, const QRect& drawn, const QList<int>& expected = {}) {
  QList<int> bars;
  // The clamp matters when a covering picture starts above the view: one drawn from -120 with a
  // height of 480 gives row 0.
  const int y = std::max(0, drawn.top() + drawn.height() / 4);
  for (int i = 0; i < kOwnCameraBars.size(); ++i) {
    // The middle of bar i lies at (2i + 1) fourteenths of the width: across 320 pixels from 0, bar
    // 0 is read at 22 and bar 6 at 297.
    const int x = drawn.left() + (2 * i + 1) * drawn.width() / 14;
    if (!image.rect().contains(x, y)) {
      // Without `expected` a cut bar reads as -2, which ownCameraBarOf does not return, so the
      // comparison fails. A caller that passes `expected` accepts cut bars.
      bars.append(expected.value(i, -2));
      continue;
    }
    bars.append(ownCameraBarOf(image.pixel(x, y)));
  }
  return bars;
}

// The image has the widget's own size, so a rectangle worked out from the widget's rect() can be
// sampled in it directly.
QImage ownCameraRendered(QWidget& widget) {
  QImage image(widget.size(), QImage::Format_ARGB32);
  widget.render(&image);
  return image;
}

// Joins vc1 through a real WebRTC room talking to the fake Janus, then turns on the camera and the
// screen share and keeps the tile of both for the tests.
class VoiceOwnCamera : public tavrune::testing::VoiceEnv {
 protected:
  void SetUp() override {
    VoiceEnv::SetUp();
    for (const char* element : {"videotestsrc", "vp8enc", "rtpvp8pay", "videoscale", "tee"}) {
      // GTEST_SKIP returns from SetUp: the test body does not run, but TearDown still does.
      if (!gstHasElement(element)) GTEST_SKIP() << element << " is not installed";
    }
    // The token reply carries the fake Janus address, so it has to be in place before joinVc1 asks
    // for a token.
    answerToken(tavrune::testing::FakeReply::json(QJsonObject{{"url", janus.roomUrl()}, {"token", "t"}}));
    // The session gets its room from this factory, so it must be in place before the join.
    voice = std::make_unique<VoiceSession>(&gateway, [](const RoomOptions& options) -> std::unique_ptr<MediaRoomClient> {
      GstPeerSettings media;
      media.testTone = true;
      media.silentOutput = true;
      media.testVideo = true;
      auto room = std::make_unique<WebRtcMediaRoom>(options, media);
      // An empty device list keeps the result independent of the cameras and microphones of the
      // machine.
      room->setDeviceLister([] { return QList<MediaDevice>(); });
      return room;
    });
    joinVc1();
    ASSERT_EQ(voice->statusKey(), QStringLiteral("connected")) << voice->errorText().toStdString();
    tavrune::testing::await(voice->toggleCam());
    tavrune::testing::await(voice->setScreenShare(true));
    settle();
    // The conditional picks which member is assigned, sorting the tiles by their mirrored flag. A
    // kind without a tile leaves its member as constructed, which the assertion below is there to
    // catch.
    for (const VoiceTile& tile : voice->videoTiles()) (tile.mirrored ? camera : screen) = tile;
    ASSERT_TRUE(camera.local && screen.local) << "the own camera and screen have tiles";
  }
  void TearDown() override {
    // The session leaves the room and pending deletions run while the base environment still
    // stands.
    if (voice) tavrune::testing::await(voice->leave());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    VoiceEnv::TearDown();
  }
  // Waits until the view has a picture of its track.
  static bool pictured(const VideoTileView& view) {
    return spinUntil([&view] { return !view.picture().isNull(); }, 5000);
  }

  // Built with the fixture, before SetUp runs, so roomUrl() is ready for the token reply.
  tavrune::testing::FakeJanus janus{service};
  VoiceTile camera;
  VoiceTile screen;
};

TEST_F(VoiceOwnCamera, TheBarsRunMirroredInTheOwnCameraOnlyAndFitTheTile) {
  const QList<int> inOrder{0, 1, 2, 3, 4, 5, 6};
  const QList<int> mirrored{6, 5, 4, 3, 2, 1, 0};
  struct Case {
    const char* name;
    bool ownCamera;
    QSize box;
    bool cover;
  };
  // If the picture is 16:9, it fills 320x180 exactly, sits in the square as 240x135 with 52 pixels
  // above, and covers 640x240 as 640x360 starting at -60, where the bars are read at row 30.
  const QList<Case> cases{{"camera in a wide tile", true, {320, 180}, false},
                          {"camera in a square tile: bands above and below", true, {240, 240}, false},
                          {"screen", false, {320, 180}, false},
                          {"camera covering a wide window", true, {640, 240}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VideoTileView view(c.ownCamera ? camera : screen, voice->room());
    view.setCover(c.cover);
    view.resize(c.box);
    ASSERT_TRUE(pictured(view));
    const QImage image = ownCameraRendered(view);
    // The rectangle follows from the size of the received picture, so no capture resolution is
    // assumed.
    const QRect drawn = c.cover ? coveredPictureRect(view.picture().size(), view.rect())
                                : fittedPictureRect(view.picture().size(), view.rect());
    EXPECT_EQ(ownCameraBarsDrawn(image, drawn), c.ownCamera ? mirrored : inOrder);
    // Only a picture with a band above it is checked here. A reading of -1 halfway up the band
    // shows that no bar colour spills out of the fitted rectangle.
    if (drawn.top() > 0) {
      EXPECT_EQ(ownCameraBarOf(image.pixel(c.box.width() / 2, drawn.top() / 2)), -1) << "the band above the picture";
    }
  }
}

TEST_F(VoiceOwnCamera, TheFloatingWindowAndTheFullScreenViewMirrorIt) {
  QWidget window;
  window.resize(820, 560);
  window.show();
  std::optional<QPoint> place;
  // The focus is set before the floating window is built, so that it opens on the camera's track.
  voice->focusedTrack = camera.track;
  auto* pip = new VoicePip(*voice, place, &window);
  settle();
  VideoTileView* main = pip->viewFor(camera.track);
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->tile().mirrored);
  ASSERT_TRUE(pictured(*main));
  EXPECT_EQ(ownCameraBarsDrawn(ownCameraRendered(*main), fittedPictureRect(main->picture().size(), main->rect())),
            (QList<int>{6, 5, 4, 3, 2, 1, 0}));

  // The parent window owns both views and destroys them when it goes out of scope.
  auto* full = new VoiceFullscreenView(*voice, camera, &window);
  clock->advance(700);
  auto* video = full->findChild<VideoTileView*>(QStringLiteral("voiceFullscreenVideo"));
  ASSERT_NE(video, nullptr);
  ASSERT_TRUE(pictured(*video));
  // Covering a window narrower than the picture cuts its sides: the bars in
  // sight are read.
  const QList<int> mirrored{6, 5, 4, 3, 2, 1, 0};
  const QRect covered = coveredPictureRect(video->picture().size(), video->rect());
  // Makes sure the case really cuts the sides. A 16:9 picture covering 820x560 would be 996 wide
  // from -88, so the middles of bars 0 and 6 fall at -17 and 836, outside the image, and the five
  // between are truly read.
  EXPECT_LT(covered.left(), 0) << "the sides are cut";
  EXPECT_EQ(ownCameraBarsDrawn(ownCameraRendered(*video), covered, mirrored), mirrored);
  full->close();
}

TEST_F(VoiceOwnCamera, Shots) {
  using namespace tavrune::testing;
  // An assertion, not a skip: running this case without asking for shots fails it.
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  L10n::resetForTesting();
  const QList<QSize> sizes{QSize(820, 560), QSize(1400, 900)};
  const auto allPictured = [](QWidget* root) {
    return [root] {
      for (VideoTileView* view : root->findChildren<VideoTileView*>()) {
        // Hidden views are passed over, since waiting for a picture they may not get would use up
        // the whole limit.
        if (view->isVisible()) spinUntil([view] { return !view->picture().isNull(); }, 5000);
      }
    };
  };
  // Filled by the build callbacks and read by the later ones through a reference. Calling
  // allPictured(shown) inside those lambdas matters: evaluated here, it would capture null.
  QWidget* shown = nullptr;
  expectShots(saveShots({"voice_own_camera_grid",
                         [this, &shown](QWidget* host) {
                           auto* area = new VoiceVideoArea(*voice, host);
                           area->setTiles(voice->videoTiles());
                           shown = area;
                           return area;
                         },
                         sizes, [&] { allPictured(shown)(); }}),
              2);
  std::optional<QPoint> place;
  voice->focusedTrack = camera.track;
  expectShots(saveShots({"voice_own_camera_pip",
                         [this, &place, &shown](QWidget* host) {
                           auto* pip = new VoicePip(*voice, place, host);
                           pip->relayout();
                           shown = pip;
                           // The host is returned because the floating window is only its child,
                           // while `shown` keeps the view whose pictures are awaited.
                           return host;
                         },
                         sizes, [&] { allPictured(shown)(); }}),
              2);
  QSize screenSize;
  expectShots(saveShots({"voice_own_camera_fullscreen",
                         [this, &shown, &screenSize](QWidget* host) {
                           // Noted before the full-screen view is built, so the requested size can
                           // be put back afterwards.
                           screenSize = host->size();
                           VoiceTile own;
                           for (const VoiceTile& tile : voice->videoTiles()) {
                             if (tile.mirrored) own = tile;
                           }
                           auto* full = new VoiceFullscreenView(*voice, own, host);
                           clock->advance(700);
                           shown = full;
                           return host;
                         },
                         sizes,
                         [&] {
                           // The window fills a screen of the picture's size.
                           QWidget* window = shown->window();
                           // The window state is cleared before the resize, because a full-screen
                           // window takes its size from the screen.
                           window->setWindowState(Qt::WindowNoState);
                           window->resize(screenSize);
                           allPictured(shown)();
                         }}),
              2);
}

}  // namespace
