/*
 * Drives a full-screen view of a shared screen with mouse events sent to its window and checks the
 * drawing and pointing layers laid over the picture. Two clients share a voice room: bob shares,
 * and in most tests alice opens his share, switches tools on by their buttons, then hovers or
 * drags. Results are read from the boards inside the layers, from the messages her room has sent,
 * and from bob's own layers, which those messages reach. Time is virtual, so attach delays, pauses
 * and the hint come from advancing the shared clock.
 */
#include "features/voice/annotation/presentation/presented_screen_layers.h"

#include "features/voice/annotation/domain/drawing_protocol.h"
#include "features/voice/annotation/domain/pointer_board.h"
#include "features/voice/annotation/presentation/annotation_layer.h"
#include "features/voice/annotation/presentation/annotation_toolbar.h"
#include "features/voice/annotation/presentation/remote_pointer_layer.h"
#include "features/voice/voice/presentation/views/video_tile_view.h"
#include "features/voice/voice/presentation/views/voice_fullscreen_view.h"
#include "shared/view_shots.h"
#include "support/user_click.h"
#include "sample_marks.h"
#include "voice_room_pair.h"

#include <QJsonDocument>
#include <QTest>
#include <QToolButton>

using namespace tavrune;
using tavrune::testing::await;
using tavrune::testing::clickAsUser;

namespace {

constexpr QSize kShared(1600, 900);

VideoFrame sharedPicture() {
  VideoFrame f{kShared.width(), kShared.height(), QByteArray(kShared.width() * kShared.height() * 4, char(90))};
  return f;
}

// Bob shares his screen; alice opens it full screen.
class PresentedScreenTest : public tavrune::testing::VoiceRoomPair {
 protected:
  // The track gets its picture before the view is built, so there is one to fit when the view
  // attaches; then the clock moves on by kAttachAtLatestMs and the posted events run. The view is
  // a child of the client's window, which therefore owns it, and the QPointer goes null once the
  // view is deleted.
  QPointer<VoiceFullscreenView> openShare(Client& viewer, QSize window) {
    viewer.window->resize(window);
    QCoreApplication::processEvents();
    const QString track = shareTrack(viewer);
    viewer.room->showPicture(track, sharedPicture());
    VoiceTile tile;
    for (const VoiceTile& t : viewer.voice->videoTiles()) {
      if (t.track == track) tile = t;
    }
    auto* view = new VoiceFullscreenView(*viewer.voice, tile, viewer.window.get());
    view->setGeometry(viewer.window->rect());
    clock->advance(VoiceFullscreenView::kAttachAtLatestMs);
    QCoreApplication::processEvents();
    return view;
  }
  // Takes the first tile that is not the viewer's own. With none it records a failure and returns
  // an empty name, since the fatal ASSERT macros cannot be used in a function that returns a
  // value.
  QString shareTrack(Client& viewer) {
    for (const VoiceTile& t : viewer.voice->videoTiles()) {
      if (!t.local) return t.track;
    }
    ADD_FAILURE() << "no share";
    return {};
  }
  static QToolButton* button(VoiceFullscreenView* view, const char* name) {
    return view->findChild<QToolButton*>(QLatin1String(name));
  }
  // Messages are told apart by their top-level key: "rc" for pointer messages, "ann" for drawing
  // ones. The order of sending is kept, so last() is the newest. A payload that does not parse to
  // an object gives an empty one and is passed over.
  QList<QJsonObject> sent(const Client& c, const QString& key) {
    QList<QJsonObject> out;
    for (const auto& d : c.room->sentData()) {
      const QJsonObject o = QJsonDocument::fromJson(d.payload).object();
      if (o.contains(key)) out.append(o);
    }
    return out;
  }
  void SetUp() override {
    VoiceRoomPair::SetUp();
    start(a, QStringLiteral("alice"));
    start(b, QStringLiteral("bob"));
    await(b.voice->setScreenShare(true));
    settle();
  }
};

// Both windows fit the 16:9 picture to their full width: 1400 wide gives a height of about 787
// with bars of some 56 above and below, 700 wide about 393 with bars of some 253. Strokes are kept
// in thousandths of the picture, so a start at a quarter, 350 of 1400 or 175 of 700, is 250 both
// times.
TEST_F(PresentedScreenTest, TheLayersCoverExactlyThePictureSoAStrokeLandsOnTheSameContentInAnyWindow) {
  struct Case {
    const char* name;
    QSize window;
  };
  QList<QList<QPointF>> drawn;
  for (const Case& c : {Case{"wide", {1400, 900}}, Case{"tall", {700, 900}}}) {
    QPointer<VoiceFullscreenView> view = openShare(a, c.window);
    ASSERT_TRUE(clickAsUser(button(view, "voiceFullscreenDraw"))) << c.name;
    PresentedScreenLayers* layers = view->layers();
    const QRect picture = fittedPictureRect(kShared, view->rect());
    EXPECT_EQ(layers->geometry(), picture) << c.name << ": the bars are not part of the drawing";
    // A press in the bar above the picture draws nothing.
    QTest::mouseClick(view->window()->windowHandle(), Qt::LeftButton, {}, view->mapTo(view->window(), QPoint(c.window.width() / 2, 2)));
    EXPECT_TRUE(layers->annotation()->protocol().board().isEmpty()) << c.name;
    // A line across the picture's middle, a quarter from each side.
    const QPoint from = picture.topLeft() + QPoint(picture.width() / 4, picture.height() / 2);
    const QPoint to = picture.topLeft() + QPoint(picture.width() * 3 / 4, picture.height() / 2);
    QWidget* w = view->window();
    QTest::mousePress(w->windowHandle(), Qt::LeftButton, {}, view->mapTo(w, from));
    for (int i = 1; i <= 10; ++i) QTest::mouseMove(w->windowHandle(), view->mapTo(w, from + (to - from) * i / 10));
    QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, {}, view->mapTo(w, to));
    ASSERT_EQ(layers->annotation()->protocol().board().size(), 1) << c.name;
    drawn.append(layers->annotation()->protocol().board().strokes().first().points);
    view->close();
    // Outside an event loop a plain processEvents() does not run deferred deletions, so they are
    // sent by hand. Otherwise the old view could still lie in the window when the next case opens
    // its own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  ASSERT_EQ(drawn.size(), 2);
  // Mouse positions are whole pixels, and one pixel of the 700 wide picture is about 1.4
  // thousandths, so the ends can only agree to within a unit or two.
  for (QPointF p : {drawn[0].first(), drawn[1].first()}) {
    EXPECT_NEAR(p.x(), 250, 2);
    EXPECT_NEAR(p.y(), 500, 2);
  }
  EXPECT_NEAR(drawn[0].last().x(), drawn[1].last().x(), 2);
}

// Both tools must get their share of the same mouse: a hover is sent as a pointer, a press as one
// click, and the drag that follows becomes a stroke without sending more pointer messages.
TEST_F(PresentedScreenTest, WithBothOnHoverMovesThePointerAndADragDrawsUnderIt) {
  QPointer<VoiceFullscreenView> view = openShare(a, {1400, 900});
  ASSERT_TRUE(clickAsUser(button(view, "voiceFullscreenDraw")));
  ASSERT_TRUE(clickAsUser(button(view, "voiceFullscreenPoint")));
  PresentedScreenLayers* layers = view->layers();
  ASSERT_TRUE(layers->drawing() && layers->pointing());
  // The toolbar stands over the pointers and takes its clicks.
  auto* green = layers->findChild<QWidget*>(QStringLiteral("annColour_34c759"));
  ASSERT_TRUE(clickAsUser(green));
  EXPECT_EQ(layers->annotation()->protocol().colour(), 0xFF34C759u);

  QWidget* w = view->window();
  const QRect picture = layers->geometry();
  const QPoint middle = view->mapTo(w, picture.center());
  QTest::mouseMove(w->windowHandle(), middle);
  clock->advance(60);
  QTest::mouseMove(w->windowHandle(), middle + QPoint(30, 0));
  const int hovers = int(sent(a, "rc").size());
  EXPECT_GE(hovers, 1) << "hover sends the pointer";
  QTest::mousePress(w->windowHandle(), Qt::LeftButton, {}, middle);
  // The same 60 ms pass before each drag move as between the hovers, so the lack of pointer
  // messages is not due to a shorter pause.
  clock->advance(60);
  QTest::mouseMove(w->windowHandle(), middle + QPoint(0, 80));
  clock->advance(60);
  QTest::mouseMove(w->windowHandle(), middle + QPoint(0, 160));
  QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, {}, middle + QPoint(0, 160));
  ASSERT_EQ(layers->annotation()->protocol().board().size(), 1) << "the drag drew on the layer below";
  EXPECT_EQ(layers->annotation()->protocol().board().strokes().first().colour, 0xFF34C759u);
  QList<QJsonObject> rc = sent(a, "rc");
  ASSERT_EQ(rc.size(), hovers + 1) << "the press is a click; the drag sends no pointer";
  EXPECT_EQ(rc.last().value("rc").toString(), "click");
  EXPECT_EQ(layers->pointer()->board().rings().size(), 1);
}

TEST_F(PresentedScreenTest, TheToolsStartOffAndTheirLayersGoWhenSwitchedOff) {
  QPointer<VoiceFullscreenView> view = openShare(a, {1400, 900});
  EXPECT_FALSE(view->layers()->isVisible());
  EXPECT_EQ(button(view, "voiceFullscreenDraw")->text(), t("ann_draw"));
  EXPECT_EQ(button(view, "voiceFullscreenPoint")->text(), t("rc_point"));
  ASSERT_TRUE(clickAsUser(button(view, "voiceFullscreenDraw")));
  EXPECT_EQ(button(view, "voiceFullscreenDraw")->text(), t("ann_stop"));
  EXPECT_TRUE(view->layers()->isVisible());
  EXPECT_EQ(sent(a, "ann").last(), (QJsonObject{{"ann", "sync_req"}}));
  ASSERT_TRUE(clickAsUser(button(view, "voiceFullscreenDraw")));
  EXPECT_EQ(view->layers()->annotation(), nullptr);
  EXPECT_FALSE(view->layers()->isVisible());
  // findChild also finds hidden widgets, so null means the toolbar is gone from the layers, not
  // merely invisible.
  EXPECT_EQ(view->layers()->findChild<AnnotationToolbar*>(), nullptr);
}

TEST_F(PresentedScreenTest, TheSharerSeesWhatTheViewerDrawsAndPoints) {
  // Bob looks at his own share full screen, with drawing and pointing on.
  QPointer<VoiceFullscreenView> own;
  {
    // Bob's view is built by hand, as openShare() picks only a track that is not the viewer's own.
    // His tools go on before alice acts: with drawing off, annotation() is null and there would be
    // no board to read her strokes from.
    VoiceTile tile;
    for (const VoiceTile& t : b.voice->videoTiles()) {
      if (t.local) tile = t;
    }
    b.room->showPicture(tile.track, sharedPicture());
    own = new VoiceFullscreenView(*b.voice, tile, b.window.get());
    own->setGeometry(b.window->rect());
    clock->advance(VoiceFullscreenView::kAttachAtLatestMs);
    ASSERT_TRUE(clickAsUser(button(own, "voiceFullscreenDraw")));
    ASSERT_TRUE(clickAsUser(button(own, "voiceFullscreenPoint")));
  }
  QPointer<VoiceFullscreenView> view = openShare(a, {1000, 700});
  ASSERT_TRUE(clickAsUser(button(view, "voiceFullscreenPoint")));
  QWidget* w = view->window();
  const QPoint middle = view->mapTo(w, view->layers()->geometry().center());
  QTest::mouseMove(w->windowHandle(), middle);
  ASSERT_EQ(own->layers()->pointer()->board().pointers().size(), 1);
  EXPECT_EQ(own->layers()->pointer()->board().pointers().first().label, "alice");
  // Alice points at the middle of the picture in her own 1000 by 700 window, which is 500
  // thousandths across whatever size bob's window has.
  EXPECT_NEAR(own->layers()->pointer()->board().pointers().first().at.x(), 500, 2);

  ASSERT_TRUE(clickAsUser(button(view, "voiceFullscreenDraw")));
  QTest::mousePress(w->windowHandle(), Qt::LeftButton, {}, middle);
  QTest::mouseMove(w->windowHandle(), middle + QPoint(50, 0));
  QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, {}, middle + QPoint(50, 0));
  ASSERT_EQ(own->layers()->annotation()->protocol().board().size(), 1);
  EXPECT_EQ(own->layers()->annotation()->protocol().board().strokes().first().author, "alice");
  // In a voice room nobody presents: bob's clear empties his own board and
  // takes only his own strokes off alice's, so hers stays.
  auto* clear = own->layers()->findChild<QWidget*>(QStringLiteral("annClear"));
  ASSERT_TRUE(clickAsUser(clear));
  EXPECT_TRUE(own->layers()->annotation()->protocol().board().isEmpty());
  ASSERT_EQ(view->layers()->annotation()->protocol().board().size(), 1);
  EXPECT_EQ(view->layers()->annotation()->protocol().board().strokes().first().author, "alice");
}

// The wait passes on the virtual clock. The banner exists, hidden, as soon as pointing is on,
// which is why it can be looked up before it shows.
TEST_F(PresentedScreenTest, TheHintShowsAfterFourSecondsAndItsCloseButtonHidesIt) {
  QPointer<VoiceFullscreenView> view = openShare(a, {1400, 900});
  ASSERT_TRUE(clickAsUser(button(view, "voiceFullscreenPoint")));
  QWidget* banner = view->findChild<QWidget*>(QStringLiteral("pointerHint"));
  ASSERT_NE(banner, nullptr);
  EXPECT_FALSE(banner->isVisible());
  clock->advance(PointerBoard::kHintAfterMs);
  EXPECT_TRUE(banner->isVisible());
  ASSERT_TRUE(clickAsUser(view->findChild<QWidget*>(QStringLiteral("pointerHintClose"))));
  EXPECT_FALSE(banner->isVisible());
}

TEST_F(PresentedScreenTest, Shots) {
  using namespace tavrune::testing;
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  L10n::resetForTesting();
  const QString track = shareTrack(a);
  a.room->showPicture(track, sharedPicture());
  VoiceTile tile;
  for (const VoiceTile& t : a.voice->videoTiles()) {
    if (t.track == track) tile = t;
  }
  QPointer<VoiceFullscreenView> shown;
  // The view is remembered in `shown`, because settleDrawn gets no argument and has to reach the
  // view that was built last.
  const auto build = [&](QWidget* host) {
    auto* view = new VoiceFullscreenView(*a.voice, tile, host);
    clock->advance(VoiceFullscreenView::kAttachAtLatestMs);
    shown = view;
    return view;
  };
  const auto settleDrawn = [&] {
    shown->setGeometry(shown->parentWidget()->rect());
    shown->findChild<QToolButton*>("voiceFullscreenDraw")->click();
    shown->findChild<QToolButton*>("voiceFullscreenPoint")->click();
    AnnotationLayer* ann = shown->layers()->annotation();
    drawSampleMarks(ann->protocol());
    // Bob and carol point; bob clicks.
    const auto say = [&](const QJsonObject& o) {
      a.room->receiveData(QJsonDocument(o).toJson(QJsonDocument::Compact), "activity", o.value("id").toString());
    };
    // The hint is up after four seconds; the highlighter mark is then 4.5 s
    // old (half faded) and bob's click 300 ms old.
    clock->advance(PointerBoard::kHintAfterMs);
    // The pointers are sent after the long wait, so they are only 500 ms old in the picture: 200
    // ms up to the click and 300 ms after it.
    say(QJsonObject{{"rc", "ptr"}, {"id", "bob"}, {"n", "bob"}, {"x", 600}, {"y", 420}});
    say(QJsonObject{{"rc", "ptr"}, {"id", "carol"}, {"n", "carol"}, {"x", 350}, {"y", 520}});
    clock->advance(200);
    say(QJsonObject{{"rc", "click"}, {"id", "bob"}, {"x", 610}, {"y", 430}});
    clock->advance(300);
    QApplication::processEvents();
  };
  // One scene at two window sizes, one wide and one tall, hence two pictures.
  expectShots(saveShots({"annotation_fullscreen", build, {QSize(1400, 900), QSize(700, 900)}, settleDrawn}), 2);
}

}  // namespace
