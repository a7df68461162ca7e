/*
 * Checks the small floating video window for a joined voice room, first as pure functions, then as
 * a real widget. The plan tests feed room state into voicePipPlan for the tiles and size, and into
 * voicePipPlace and voicePipDragged for the position. The widget tests join a loopback room, let
 * the session settle, and read back geometry, tile views and signals. They share one host window
 * and one stored place, which a drag writes and the next VoicePip reads. The host must go before
 * the voice session, since the widgets in it refer to that session.
 */
#include "features/voice/voice/presentation/views/voice_pip.h"

#include "core/app_kernel/l10n.h"
#include "core/voice_session/voice_test_env.h"
#include "features/voice/voice/domain/page/voice_pip_plan.h"
#include "features/voice/voice/presentation/views/open_voice_hook.h"
#include "features/voice/voice/presentation/views/video_tile_view.h"
#include "shared/view_shots.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QTest>

using namespace tavrune;
using tavrune::testing::spinUntil;

namespace {

// The label differs from the track on purpose: a plan that matched the picked track against labels
// would fail the cases below.
VoiceTile pipTileOf(const QString& track) { return VoiceTile{track + QStringLiteral("-label"), track, false}; }

// Each of the four hidden rows changes one condition of the row "the first without a picked
// track", so a failure names the condition that was ignored. A picked track that has left the room
// must fall back to the first tile instead of leaving the window empty.
TEST(VoicePipPlan, ShowsOnlyAnUnwatchedChannelRoomWithVideo) {
  const QList<VoiceTile> two{pipTileOf("a"), pipTileOf("b")};
  struct Case {
    const char* name;
    bool hasRoom;
    QString channel;
    bool viewOpen;
    QList<VoiceTile> tiles;
    std::optional<QString> pipTrack;
    // Also holds the expected visibility: no value means the window must stay hidden, and then
    // others is not looked at.
    std::optional<QString> main;
    QStringList others;
  };
  const QList<Case> cases{
      {"no room", false, "vc1", false, two, {}, {}, {}},
      {"no channel", true, "", false, two, {}, {}, {}},
      {"a voice view shows the video", true, "vc1", true, two, {}, {}, {}},
      {"no video", true, "vc1", false, {}, {}, {}, {}},
      {"the first without a picked track", true, "vc1", false, two, {}, "a", {"b"}},
      {"the picked track", true, "vc1", false, two, QString("b"), "b", {"a"}},
      {"a picked track that is gone", true, "vc1", false, two, QString("z"), "a", {"b"}},
      {"a call room", true, "call:7", false, {pipTileOf("a")}, {}, "a", {}},
  };
  for (const Case& c : cases) {
    const VoicePipPlan plan = voicePipPlan(c.hasRoom, c.channel, c.viewOpen, c.tiles, c.pipTrack);
    EXPECT_EQ(plan.shown(), c.main.has_value()) << c.name;
    if (!plan.shown()) {
      EXPECT_TRUE(plan.windowSize().isEmpty()) << c.name;
      // A hidden plan has no main tile, so the dereference below must not be reached.
      continue;
    }
    EXPECT_EQ(plan.main->track, *c.main) << c.name;
    QStringList others;
    for (const VoiceTile& t : plan.others) others << t.track;
    EXPECT_EQ(others, c.others) << c.name;
    // The height depends only on whether there is a strip: 118 for a lone video (210 wide at
    // 16:9), 46 more as soon as there is one other.
    EXPECT_EQ(plan.windowSize(), QSize(210, c.others.isEmpty() ? 118 : 164)) << c.name;
  }
}

// The default keeps 12 from the right and 90 from the bottom, so 820x560 with one video gives
// (598, 352). Whatever the source, the result is then held between 0 and screen less window: (700,
// 500) on 600x400 with a 210x164 window becomes (390, 236). Where the window is larger than the
// screen that upper bound is negative, and 0 has to win.
TEST(VoicePipPlan, ThePlaceStaysOnScreen) {
  const QSize screen(820, 560);
  struct Case {
    const char* name;
    std::optional<QPoint> stored;
    QSize window;
    QSize screen;
    QPoint expected;
  };
  const QList<Case> cases{
      {"default, one video", {}, {210, 118}, screen, {820 - 210 - 12, 560 - 118 - 90}},
      {"default, with the strip: 46 higher", {}, {210, 164}, screen, {820 - 210 - 12, 560 - 164 - 90}},
      {"stored", QPoint(40, 30), {210, 118}, screen, {40, 30}},
      {"a smaller screen pulls it back in", QPoint(700, 500), {210, 164}, QSize(600, 400), {390, 236}},
      {"never above or left of the screen", QPoint(-20, -5), {210, 118}, screen, {0, 0}},
      {"a screen narrower than the window", {}, {210, 118}, QSize(150, 100), {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(voicePipPlace(c.stored, c.window, c.screen), c.expected) << c.name;
  // 500 + 400 would be 900, held to 820 - 210 = 610; the other axis is left as it was.
  EXPECT_EQ(voicePipDragged(QPoint(500, 100), QPoint(400, 0), {210, 118}, screen), QPoint(610, 100))
      << "beyond the right edge it stops at the screen width less 210";
  EXPECT_EQ(voicePipDragged(QPoint(500, 100), QPoint(-30, 20), {210, 118}, screen), QPoint(470, 120));
}

class VoicePipTest : public tavrune::testing::VoiceEnv {
 protected:
  void SetUp() override {
    VoiceEnv::SetUp();
    window = std::make_unique<QWidget>();
    window->resize(820, 560);
    window->show();
  }
  // The order matters. The hook is removed while its key, the window, still exists; the window
  // then deletes the VoicePip children that use the voice session; pending deleteLater calls are
  // flushed; only after that does the base class take the session down.
  void TearDown() override {
    OpenVoiceHook::remove(window.get());
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    VoiceEnv::TearDown();
  }
  // Call it once, before settle-dependent checks: the room is filled through prepareRoom, which
  // must be set before joinVc1(). The lambda holds its own copy of cams because it is stored
  // beyond this call. Each camera "x" belongs to a user "x-user", the name setSpeaking needs.
  void joinWithVideos(QList<QString> cams) {
    prepareRoom = [cams](LoopbackMediaRoom& room) {
      for (const QString& cam : cams) room.addRemote(remote(cam + QStringLiteral("-user"), {}, {videoTrack(cam)}));
    };
    joinVc1();
    settle();
  }
  // The window owns the result, so a test deletes it only when it wants a second one in the same
  // window.
  VoicePip* pip() {
    auto* p = new VoicePip(*voice, place, window.get());
    return p;
  }
  // The move is built by hand so that it carries the held left button and a global point. That
  // point is worked out before the target moves along with its window; the release uses the same
  // local point afterwards, so it must not shift the window again.
  static void drag(QWidget* target, const QPoint& from, const QPoint& by) {
    QTest::mousePress(target, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(from + by), target->mapToGlobal(QPointF(from + by)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QTest::mouseRelease(target, Qt::LeftButton, {}, from + by);
  }

  std::unique_ptr<QWidget> window;
  // Empty until a drag stores a position, and kept outside the widget so that it survives one
  // being deleted and rebuilt.
  std::optional<QPoint> place;
};

// Here the widget exists before the room does, so it has to follow joining, claiming, a new video
// and leaving by itself. Most other tests build it after the join and check that it picks up a
// room already running.
TEST_F(VoicePipTest, FloatsOverThePageWhileNoVoiceViewShowsTheRoom) {
  VoicePip* p = pip();
  EXPECT_TRUE(p->isHidden()) << "no room";
  joinWithVideos({"a-cam"});
  ASSERT_TRUE(p->isVisible());
  EXPECT_EQ(p->geometry(), QRect(820 - 210 - 12, 560 - 118 - 90, 210, 118));
  ASSERT_NE(p->viewFor("a-cam"), nullptr);
  EXPECT_EQ(p->viewFor("a-cam")->accessibleName(), t("open_voice"));
  EXPECT_TRUE(p->findChild<QWidget*>("voicePipStrip")->isHidden());

  voice->claimView();
  settle();
  EXPECT_TRUE(p->isHidden()) << "the page shows the video";
  voice->releaseView();
  settle();
  EXPECT_TRUE(p->isVisible());

  // A second video adds the strip and lifts the default place by its height.
  room()->addRemote(remote("b-user", {}, {videoTrack("b-cam")}));
  settle();
  EXPECT_EQ(p->geometry(), QRect(820 - 210 - 12, 560 - 164 - 90, 210, 164));
  EXPECT_FALSE(p->findChild<QWidget*>("voicePipStrip")->isHidden());

  // Shrinking the window keeps it inside.
  window->resize(500, 300);
  // There is no settle() in between: the window must be placed again as part of the resize, not on
  // a later turn of the event loop.
  EXPECT_TRUE(QRect(0, 0, 500, 300).contains(p->geometry()));

  voice->leave();
  // Leaving finishes asynchronously, so wait for the room to be gone before checking that the
  // window hid.
  ASSERT_TRUE(spinUntil([&] { return !voice->room(); }));
  settle();
  EXPECT_TRUE(p->isHidden());
}

TEST_F(VoicePipTest, CastsAShadowOnThePageBelowIt) {
  window->setStyleSheet(QStringLiteral("background:white;"));
  joinWithVideos({"a-cam"});
  VoicePip* p = pip();
  ASSERT_TRUE(p->isVisible());
  QImage page(window->size(), QImage::Format_ARGB32);
  window->render(&page);
  const QRect r = p->geometry();
  // Five pixels below the bottom edge is outside the widget's own rectangle, so the shadow has to
  // reach past its bounds. The other sample, 40 above the top, gives the plain page to compare
  // with.
  const QColor below(page.pixel(r.center().x(), r.bottom() + 5));
  const QColor far(page.pixel(r.center().x(), r.top() - 40));
  EXPECT_EQ(far, QColor(Qt::white)) << "the page away from the window";
  EXPECT_LT(below.lightness(), far.lightness() - 20) << "no shadow under the window";
}

TEST_F(VoicePipTest, AStripTapPicksTheMainVideoAndViewsAreKeptByTrack) {
  joinWithVideos({"a-cam", "b-cam", "c-cam"});
  VoicePip* p = pip();
  const QString first = p->plan().main->track;
  ASSERT_EQ(p->plan().others.size(), 2);
  const QString other = p->plan().others.first().track;
  VideoTileView* thumb = p->viewFor(other);
  ASSERT_NE(thumb, nullptr);
  // The last strip tile is neither the main video nor the one tapped. With a, b, c in joining
  // order, tapping b makes the strip a, c, so c is last both before and after and its view can be
  // compared.
  VideoTileView* kept = p->viewFor(p->plan().others.last().track);
  QTest::mouseClick(thumb, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(voice->focusedTrack, other);
  EXPECT_EQ(p->plan().main->track, other);
  EXPECT_NE(p->viewFor(first), nullptr) << "the old main video moved to the strip";
  // A change of the session (a speaker) keeps every running view.
  room()->setSpeaking("c-cam-user", true);
  settle();
  EXPECT_EQ(p->viewFor(p->plan().others.last().track), kept);
}

TEST_F(VoicePipTest, ADragMovesTheWindowAndThePlaceOutlivesTheWindow) {
  joinWithVideos({"a-cam"});
  VoicePip* p = pip();
  const QPoint start = p->pos();
  QSignalSpy pushes(p, &VoicePip::pushRequested);
  drag(p->viewFor("a-cam"), QPoint(50, 50), QPoint(-100, -40));
  EXPECT_EQ(p->pos(), start + QPoint(-100, -40));
  EXPECT_EQ(place, start + QPoint(-100, -40));
  EXPECT_EQ(pushes.count(), 0) << "a drag is no tap";
  // The first drag left x at 498; adding 1000 runs past the edge and stops at 610. That clamped
  // value is also what the rebuilt window must open at.
  drag(p->viewFor("a-cam"), QPoint(50, 50), QPoint(1000, 0));
  EXPECT_EQ(p->x(), 820 - 210);

  // The root view builds a new window on a rebuild; it opens where this one was.
  const QPoint was = p->pos();
  delete p;
  VoicePip* again = pip();
  EXPECT_EQ(again->pos(), was);
}

TEST_F(VoicePipTest, ATapOpensTheRoomThroughTheFrameElseAsAPageOfItsOwn) {
  joinWithVideos({"a-cam"});
  VoicePip* p = pip();
  QSignalSpy pushes(p, &VoicePip::pushRequested);
  QWidget* video = p->viewFor("a-cam");

  // Press and release at the same point count as a tap. takeFirst() empties the spy, so the later
  // counts start again from zero.
  QTest::mouseClick(video, Qt::LeftButton, {}, QPoint(20, 20));
  ASSERT_EQ(pushes.count(), 1) << "no frame on screen";
  EXPECT_EQ(pushes.takeFirst().at(0).toString(), "/voice/vc1");

  QStringList opened;
  bool frameHoldsIt = true;
  // The callback's result decides the route: true means the frame opened the room and no page is
  // pushed, false makes the tap fall back to pushRequested. It captures locals by reference, so
  // the hook must be removed before they go out of scope.
  OpenVoiceHook::install(window.get(), [&](const QString& id) {
    opened << id;
    return frameHoldsIt;
  });
  QTest::mouseClick(video, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(opened, QStringList{"vc1"});
  EXPECT_EQ(pushes.count(), 0);

  // A room no guild holds (a call's): the frame cannot open it.
  frameHoldsIt = false;
  QTest::mouseClick(video, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(opened.size(), 2);
  ASSERT_EQ(pushes.count(), 1);
  EXPECT_EQ(pushes.takeFirst().at(0).toString(), "/voice/vc1");

  OpenVoiceHook::remove(window.get());
  EXPECT_FALSE(OpenVoiceHook::registered());
}

TEST_F(VoicePipTest, TheStripScrollsSidewaysUnderTheWheel) {
  joinWithVideos({"a-cam", "b-cam", "c-cam", "d-cam", "e-cam"});
  VoicePip* p = pip();
  auto* strip = p->findChild<QScrollArea*>("voicePipStrip");
  ASSERT_NE(strip, nullptr);
  ASSERT_GT(strip->horizontalScrollBar()->maximum(), 0) << "four videos are wider than the window";
  // One wheel notch down with no sideways part: the strip has to turn the vertical delta into
  // horizontal scrolling itself.
  QWheelEvent wheel(QPointF(10, 10), strip->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(strip->viewport(), &wheel);
  EXPECT_GT(strip->horizontalScrollBar()->value(), 0);
}

// The white expand mark sits on a dark disc: on a white picture its corner
// is darker than the picture, not lost in it.
TEST_F(VoicePipTest, TheExpandMarkReadsOnABrightPicture) {
  joinWithVideos({"a-cam"});
  VoicePip* p = pip();
  // Every byte is 0xFF, so the frame is opaque white whatever the channel order.
  room()->showPicture("a-cam", VideoFrame{16, 9, QByteArray(16 * 9 * 4, char(0xFF))});
  auto* mark = p->findChild<QLabel*>("voicePipExpand");
  ASSERT_NE(mark, nullptr);
  QWidget* video = p->viewFor("a-cam");
  ASSERT_NE(video, nullptr);
  QImage picture(video->size(), QImage::Format_ARGB32);
  video->render(&picture);
  // The middle of the top edge, one pixel in, is where a disc still covers the label; a corner
  // would lie outside it.
  const QPoint beside = mark->mapTo(video, QPoint(mark->width() / 2, 1));
  const QPoint away = mark->mapTo(video, QPoint(-20, mark->height() / 2));
  EXPECT_EQ(QColor(picture.pixel(away)).lightness(), 255) << "the picture beside the mark";
  EXPECT_LT(QColor(picture.pixel(beside)).lightness(), 200) << "no backdrop under the mark";
}

TEST_F(VoicePipTest, TheStripRunsFromTheReadingSide) {
  joinWithVideos({"a-cam", "b-cam", "c-cam"});
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    // Set on the parent before the widget is built, so the new VoicePip inherits the direction.
    window->setLayoutDirection(direction);
    VoicePip* p = pip();
    ASSERT_EQ(p->plan().others.size(), 2);
    auto* strip = p->findChild<QScrollArea*>("voicePipStrip");
    ASSERT_NE(strip, nullptr);
    const auto inStrip = [&](const VoiceTile& tile) {
      QWidget* view = p->viewFor(tile.track);
      return QRect(view->mapTo(strip, QPoint()), view->size());
    };
    const QRect first = inStrip(p->plan().others.first());
    const QRect second = inStrip(p->plan().others.last());
    if (direction == Qt::LeftToRight) {
      EXPECT_LE(first.left(), 3) << "the first video at the strip's left edge";
      EXPECT_GT(second.left(), first.right());
    } else {
      // QRect::right() is the last pixel inside, so a strip of width w ends at w - 1, and the same
      // 3 pixels of slack as on the left give w - 4.
      EXPECT_GE(first.right(), strip->width() - 4) << "the first video at the strip's right edge";
      EXPECT_LT(second.right(), first.left());
    }
    delete p;
  }
}

TEST_F(VoicePipTest, Shots) {
  using namespace tavrune::testing;
  // Stops the test before it renders anything unless pictures were asked for.
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  L10n::resetForTesting();
  joinWithVideos({"a-cam", "b-cam", "c-cam"});
  expectShots(saveShots({"voice_pip",
                         [this](QWidget* host) {
                           // The place is still empty here, so both host sizes show the window at
                           // its default corner.
                           auto* p = new VoicePip(*voice, place, host);
                           p->relayout();
                           return host;
                         },
                         {QSize(820, 560), QSize(1400, 900)}, {}}),
              2);
}

}  // namespace
