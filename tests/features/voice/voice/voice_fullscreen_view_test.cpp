/*
 * The full-screen video view is tested here from its picture geometry to its place among the
 * window's layers. The fixture joins a loopback room with one camera and one screen share, and a
 * virtual clock drives the delay between opening the view and attaching its picture. Opening
 * switches the window to full screen, and closing gives the earlier state back and deletes the
 * view later through the event queue. That is why the tests hold it in a QPointer and flush the
 * deferred deletes before checking that it is gone. Later tests open it through the tile area,
 * which allows one view at a time and blanks the user's own tile while its video is shown.
 */
#include "features/voice/voice/presentation/views/voice_fullscreen_view.h"

#include "core/app_kernel/l10n.h"
#include "core/voice_session/voice_test_env.h"
#include "features/voice/voice/presentation/views/video_tile_view.h"
#include "features/voice/voice/domain/page/voice_tile_grid.h"
#include "features/voice/voice/presentation/views/voice_video_area.h"
#include "shared/view_shots.h"
#include "support/page_layer_host_stand_in.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

using namespace tavrune;
using tavrune::testing::spinUntil;

namespace {

TEST(VoiceFullscreenCover, PicturesCoverTheWindowAndAreCut) {
  struct Case {
    QSize picture;
    QRect box;
    QRect expected;
  };
  // The picture is scaled by the larger of the two ratios and centred. For 1280x720 in 800x800
  // that is 800/720, giving a width of 1422 and a left edge of (800 - 1422) / 2 = -311. For
  // 720x1280 in 1600x900 it is 1600/720, giving a height of 2844 and a top edge of (900 - 2844) /
  // 2 = -972. A picture without a size gives an empty rectangle.
  const QList<Case> cases{
      {{1280, 720}, {0, 0, 1280, 720}, {0, 0, 1280, 720}},
      {{1280, 720}, {0, 0, 800, 800}, {-311, 0, 1422, 800}},  // the sides are cut
      {{720, 1280}, {0, 0, 1600, 900}, {0, -972, 1600, 2844}},
      {{0, 0}, {0, 0, 320, 180}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(coveredPictureRect(c.picture, c.box), c.expected) << c.picture.width();
}

class VoiceFullscreenTest : public tavrune::testing::VoiceEnv {
 protected:
  void SetUp() override {
    VoiceEnv::SetUp();
    window = std::make_unique<QWidget>();
    window->resize(820, 560);
    window->show();
    // Has to be set before the join, which runs it to fill the room. It gives the two tiles the
    // tests look up: the camera "a-cam" and the screen share "c-screen".
    prepareRoom = [](LoopbackMediaRoom& room) {
      room.addRemote(remote("alice", {}, {videoTrack("a-cam")}));
      room.addRemote(remote("carol", {}, {videoTrack("c-screen", TrackSource::ScreenShare)}));
    };
    joinVc1();
    settle();
  }
  void TearDown() override {
    // The view and the tile area were built on `*voice`, so the window that owns them goes before
    // the base class takes the session down.
    window.reset();
    // Outside a running event loop nothing else carries out a pending `deleteLater`, so the tests
    // ask for those events by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    VoiceEnv::TearDown();
  }
  VoiceTile tileOf(const QString& track) const {
    for (const VoiceTile& t : voice->videoTiles()) {
      if (t.track == track) return t;
    }
    // Records the failure without stopping the test; the caller goes on with an empty tile.
    ADD_FAILURE() << "no tile " << track.toStdString();
    return {};
  }
  // Lets the window settle on the switch to full screen, as a desktop does.
  void settleWindow() { QCoreApplication::processEvents(); }
  // The window owns the view. The QPointer turns null once the view has deleted itself, which a
  // plain pointer could not show.
  QPointer<VoiceFullscreenView> open(const QString& track = QStringLiteral("a-cam")) {
    auto* view = new VoiceFullscreenView(*voice, tileOf(track), window.get());
    settleWindow();
    return view;
  }
  static bool pictureShown(VoiceFullscreenView* view) {
    // Looks at the widget itself, where `attached()` is the view's own word. The view must still
    // exist, as the result of the search is used unchecked.
    return view->findChild<VideoTileView*>("voiceFullscreenVideo")->isVisible();
  }

  std::unique_ptr<QWidget> window;
};

TEST_F(VoiceFullscreenTest, AWindowThatKeepsItsSizeAttachesThePictureAfter700ms) {
  // Already full screen, so opening the view brings no resize and only the 700 ms fallback can
  // attach the picture.
  window->setWindowState(Qt::WindowFullScreen);
  settleWindow();
  QPointer<VoiceFullscreenView> view = open();
  EXPECT_EQ(view->geometry(), window->rect());
  EXPECT_FALSE(pictureShown(view)) << "black at first";
  clock->advance(699);
  EXPECT_FALSE(view->attached());
  clock->advance(1);
  EXPECT_TRUE(view->attached());
  EXPECT_TRUE(pictureShown(view));
}

TEST_F(VoiceFullscreenTest, AResizingWindowAttaches120msAfterItsLastResize) {
  window->setWindowState(Qt::WindowFullScreen);
  settleWindow();
  QPointer<VoiceFullscreenView> view = open();
  // The resizes fall at 50 and 100 ms, so the picture is due at 220. At 219 it must still be
  // missing, which shows that the second resize restarted the wait: counted from the first it
  // would have come at 170.
  clock->advance(50);
  window->resize(900, 600);
  clock->advance(50);
  window->resize(1000, 650);
  EXPECT_EQ(view->size(), QSize(1000, 650)) << "the view follows the window";
  clock->advance(119);
  EXPECT_FALSE(view->attached());
  clock->advance(1);
  EXPECT_TRUE(view->attached());
  // Later changes of size do not detach it, and the 700 ms timer finds it attached.
  window->resize(820, 560);
  // Takes the clock to 920 ms, past the moment the fallback was due.
  clock->advance(700);
  EXPECT_TRUE(view->attached());
}

// Closing gives back what the window was: it leaves full screen only when
// the view switched it there.
TEST_F(VoiceFullscreenTest, ClosingRestoresTheWindowsEarlierState) {
  struct Case {
    const char* name;
    Qt::WindowStates before;
  };
  // One window serves all three cases, so each sets its own starting state first.
  for (const Case& c : {Case{"normal", Qt::WindowNoState}, Case{"maximised", Qt::WindowMaximized},
                        Case{"full screen already", Qt::WindowFullScreen}}) {
    window->setWindowState(c.before);
    settleWindow();
    QPointer<VoiceFullscreenView> view = open();
    EXPECT_TRUE(window->windowState().testFlag(Qt::WindowFullScreen)) << c.name;
    QTest::mouseClick(view->findChild<QToolButton*>("voiceFullscreenExit"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.isNull()) << c.name;
    // Compares the whole state and not just the full-screen flag, so a maximised window that came
    // back as a normal one would fail.
    EXPECT_EQ(window->windowState(), c.before) << c.name;
  }
}

TEST_F(VoiceFullscreenTest, EscapeClosesOtherKeysPassOn) {
  QPointer<VoiceFullscreenView> view = open();
  EXPECT_TRUE(view->hasFocus());
  // Built by hand, because `QTest::keyClick` does not hand back its event. Still unaccepted after
  // the send, it was taken neither by the view nor by the window above it.
  QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QCoreApplication::sendEvent(view, &other);
  EXPECT_FALSE(other.isAccepted());
  EXPECT_FALSE(view->closing());
  QTest::keyClick(view, Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(view.isNull());
  EXPECT_FALSE(window->windowState().testFlag(Qt::WindowFullScreen));
}

TEST_F(VoiceFullscreenTest, AShareThatStopsTurnsTheViewBlackAndClosesIt) {
  QPointer<VoiceFullscreenView> view = open(QStringLiteral("c-screen"));
  // The picture has to be attached first, or its later disappearance could not be told from the
  // black start.
  clock->advance(700);
  ASSERT_TRUE(pictureShown(view));
  bool closed = false;
  QObject::connect(view, &VoiceFullscreenView::closed, [&closed] { closed = true; });
  room()->removeRemote("carol");
  settle();
  // Closing takes two steps: the view goes black and marks itself as closing while it still
  // exists, and it is deleted some time after.
  ASSERT_FALSE(view.isNull());
  EXPECT_TRUE(view->closing());
  EXPECT_FALSE(pictureShown(view)) << "black until it is gone";
  ASSERT_TRUE(spinUntil([&] { return view.isNull(); }));
  EXPECT_TRUE(closed);
  EXPECT_FALSE(window->windowState().testFlag(Qt::WindowFullScreen));
}

TEST_F(VoiceFullscreenTest, ATrackAlreadyGoneClosesAtOnce) {
  // The tile is made up for a member who is not in the room, so there is no track to show. The
  // view is already closing when its constructor returns, but it lives until events have run.
  QPointer<VoiceFullscreenView> view =
      new VoiceFullscreenView(*voice, VoiceTile{"dan", "d-cam", false}, window.get());
  EXPECT_TRUE(view->closing());
  ASSERT_TRUE(spinUntil([&] { return view.isNull(); }));
}

TEST_F(VoiceFullscreenTest, ATilesButtonOrDoubleTapOpensItAndMarksTheTrackWhileItShows) {
  auto* area = new VoiceVideoArea(*voice, window.get());
  area->resize(window->size());
  area->show();
  area->setTiles(voice->videoTiles());
  VideoTileView* tile = area->tileFor("a-cam");
  ASSERT_NE(tile, nullptr);
  auto* button = tile->findChild<QToolButton*>("voiceTileFullscreen");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isVisible());
  EXPECT_EQ(button->toolTip(), t("fullscreen"));
  QTest::mouseClick(button, Qt::LeftButton);
  auto* view = window->findChild<VoiceFullscreenView*>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->tile().track, "a-cam");
  EXPECT_EQ(voice->fullscreenTrack(), QString("a-cam"));
  // The request for another track is not carried out: the view already open is returned and keeps
  // showing "a-cam".
  EXPECT_EQ(area->openFullscreen("c-screen"), view) << "one at a time";
  EXPECT_FALSE(voice->focusedTrack.has_value()) << "the button is no tap on the tile";
  QTest::keyClick(view, Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The mark on the session goes away with the view, so the double tap below can open a new one.
  EXPECT_FALSE(voice->fullscreenTrack().has_value());

  QTest::mouseDClick(area->tileFor("c-screen"), Qt::LeftButton, {}, QPoint(30, 30));
  view = window->findChild<VoiceFullscreenView*>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->tile().track, "c-screen");
  // An open view is the answer even for a track that does not exist.
  EXPECT_EQ(area->openFullscreen("nope"), view);
}

// Inside the root view the video stands over the pages but under the
// app-wide layers: a call that rings meanwhile stays in sight and in reach.
TEST_F(VoiceFullscreenTest, InTheRootViewItStaysUnderTheAppWideLayers) {
  tavrune::testing::PageLayerHostStandIn host(QSize(820, 560));
  auto* area = new VoiceVideoArea(*voice, host.page);
  area->resize(host.page->size());
  area->show();
  area->setTiles(voice->videoTiles());
  QPointer<VoiceFullscreenView> view = area->openFullscreen("a-cam");
  ASSERT_FALSE(view.isNull());
  settleWindow();
  // The area sits on the page, yet the view becomes a child of the host, level with the layers it
  // has to stand below.
  EXPECT_EQ(view->parentWidget(), &host);
  EXPECT_TRUE(host.standsBetween(view)) << "the video covers the ringing call";
  EXPECT_EQ(view->geometry(), host.pageArea());
  host.resize(900, 600);
  EXPECT_EQ(view->geometry(), host.pageArea()) << "it follows the window";
  // The host is a local and ends with this test, so the view is closed and deleted while its
  // parent still exists.
  view->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A page fills its tiles in before it is first shown; the grid follows the
// size the area gets once on screen.
TEST_F(VoiceFullscreenTest, TilesSetBeforeTheAreaIsShownFollowItsShownSize) {
  QWidget host;
  auto* area = new VoiceVideoArea(*voice, &host);
  // The order matters: the tiles arrive while the area has neither its size nor a place on screen,
  // so a grid worked out now and never again would be wrong.
  area->setTiles(voice->videoTiles());
  area->setGeometry(0, 0, 820, 400);
  host.resize(820, 400);
  host.show();
  QCoreApplication::processEvents();
  VideoTileView* tile = area->tileFor("a-cam");
  ASSERT_NE(tile, nullptr);
  // The grid gets the width of the scroll area's viewport, which a scroll bar or frame can make
  // narrower than the area.
  const int shownWidth = area->findChild<QScrollArea*>()->viewport()->width();
  // Makes sure that the area really took its new width, as otherwise a grid laid out for a small
  // default size could match below.
  ASSERT_GT(shownWidth, 700);
  EXPECT_EQ(tile->geometry(), voiceGridGeometry(shownWidth, 2).rects.first())
      << "the grid was laid out for the area before it was shown";
}

TEST_F(VoiceFullscreenTest, TheOwnVideoShownFullScreenIsABlackBoxInItsTile) {
  // Turning the camera on adds a local tile beside the two remote ones. Its track name is not
  // fixed here, so the loop below finds it by its `local` flag.
  tavrune::testing::await(voice->toggleCam());
  settle();
  auto* area = new VoiceVideoArea(*voice, window.get());
  area->resize(window->size());
  area->show();
  area->setTiles(voice->videoTiles());
  QString own;
  for (const VoiceTile& tile : voice->videoTiles()) {
    if (tile.local) own = tile.track;
  }
  ASSERT_FALSE(own.isEmpty());
  // Draws the tile into an image and takes one pixel, halfway across and a third of the way down.
  // The tile is looked up on each call, as setting the tiles again may replace it.
  const auto centreOf = [area](const QString& track) {
    VideoTileView* tile = area->tileFor(track);
    QImage image(tile->size(), QImage::Format_ARGB32);
    tile->render(&image);
    return QColor(image.pixel(tile->width() / 2, tile->height() / 3));
  };
  // Without this the black pixel expected further down would prove nothing.
  ASSERT_NE(centreOf(own), QColor(Qt::black)) << "the own camera draws its picture";

  // Someone else's video full screen leaves every tile as it was.
  QPointer<VoiceFullscreenView> view = area->openFullscreen("a-cam");
  EXPECT_FALSE(area->tileFor("a-cam")->blanked());
  EXPECT_FALSE(area->tileFor(own)->blanked());
  QTest::keyClick(view, Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  view = area->openFullscreen(own);
  ASSERT_FALSE(view.isNull());
  EXPECT_TRUE(area->tileFor(own)->blanked());
  EXPECT_EQ(centreOf(own), QColor(Qt::black));
  // A rebuild of the page keeps it black while the view shows it.
  settle();
  area->setTiles(voice->videoTiles());
  EXPECT_TRUE(area->tileFor(own)->blanked());
  QTest::keyClick(view, Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(area->tileFor(own)->blanked()) << "closing the view gives the tile its picture back";
  EXPECT_NE(centreOf(own), QColor(Qt::black));
}

TEST_F(VoiceFullscreenTest, Shots) {
  using namespace tavrune::testing;
  // Fails instead of skipping when no pictures are wanted, so this test belongs in the picture run
  // only.
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  L10n::resetForTesting();
  // Both are filled by the function that builds the view and read by the one that runs after it,
  // so they have to outlive the two.
  QWidget* shown = nullptr;
  QSize screenSize;
  expectShots(saveShots({"voice_fullscreen",
                         [this, &shown, &screenSize](QWidget* host) {
                           screenSize = host->size();
                           auto* view = new VoiceFullscreenView(*voice, tileOf("a-cam"), host);
                           // Steps over the wait for the picture, which would otherwise be saved
                           // as plain black.
                           clock->advance(700);
                           shown = view;
                           return view;
                         },
                         {QSize(820, 560), QSize(1400, 900)},
                         [&] {
                           // The window fills a screen of the picture's size.
                           QWidget* window = shown->window();
                           // The view has switched its window to full screen. Undoing that lets
                           // the resize take effect, so the picture gets the size asked for and
                           // not the screen's.
                           window->setWindowState(Qt::WindowNoState);
                           window->resize(screenSize);
                           QApplication::processEvents();
                         }}),
              2);
}

}  // namespace
