// A meeting's presented screen: ayse shares her screen, bora pins it, and
// both draw and point over it through the meeting's room, in two windows
// of their own on virtual time.
#include "core/app_kernel/l10n.h"
#include "core/time/clock.h"
#include "core/voice_session/loopback_media_room.h"
#include "features/voice/annotation/domain/drawing_protocol.h"
#include "features/voice/annotation/domain/pointer_board.h"
#include "features/voice/annotation/presentation/annotation_layer.h"
#include "features/voice/annotation/presentation/presented_screen_layers.h"
#include "features/voice/annotation/presentation/remote_pointer_layer.h"
#include "features/voice/meetings/presentation/meeting_video_grid/meeting_screen_tools.h"
#include "features/voice/meetings/presentation/meeting_video_grid/meeting_tile.h"
#include "features/voice/meetings/presentation/meeting_video_grid/meeting_video_grid.h"
#include "features/voice/voice/presentation/views/video_tile_view.h"
#include "features/voice/annotation/sample_marks.h"
#include "shared/view_shots.h"
#include "support/test_async.h"
#include "support/user_click.h"

#include <QApplication>
#include <QJsonDocument>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

using namespace tavrune;
using tavrune::testing::await;
using tavrune::testing::clickAsUser;

namespace {

// Size of the frame shown on both sides. Its 16:9 shape differs from both window shapes used
// below, so the fitted picture depends on the box it gets: 700 pixels of width allow at most 393
// of height, which leaves bars in a 700x900 window.
constexpr QSize kShared(1600, 900);

// Two clients of one loopback meeting run in a single process, ayse presenting and bora viewing.
// Each test pins the share through share() and pinShare(), opens tools with tool(), and sends real
// mouse events to a window with drag(). It then reads the result from the boards on either side or
// from the data a room sent. Time moves only where a test advances the virtual clock.
class MeetingScreenTest : public ::testing::Test {
 protected:
  // The window owns the grid as its Qt parent, and the grid keeps a raw pointer to the room. The
  // window therefore has to go first; the declaration order gives the same result, as members are
  // destroyed in reverse.
  struct Side {
    QString name;
    std::unique_ptr<LoopbackMediaRoom> room;
    std::unique_ptr<QWidget> window;
    MeetingVideoGrid* grid = nullptr;
  };

  void SetUp() override {
    for (Side* s : {&ayse, &bora}) {
      s->name = s == &ayse ? QStringLiteral("ayse") : QStringLiteral("bora");
      s->room = std::make_unique<LoopbackMediaRoom>();
      s->room->setLocalIdentity(s->name);
      // The same address on both sides is what puts them in one meeting. The identity set just
      // before later appears as the author of strokes and the label of pointers.
      await(s->room->connectTo(QStringLiteral("loopback://media/meeting:abc-defg-hij"), s->name));
      s->window = std::make_unique<QWidget>();
      s->window->resize(1400, 900);
      s->grid = new MeetingVideoGrid(s->room.get(), s->window.get());
      s->grid->setGeometry(s->window->rect());
      // As the meeting pages do: the grid is built again on room changes.
      QObject::connect(s->room.get(), &MediaRoomClient::tracksChanged, s->grid, &MeetingVideoGrid::rebuild);
      s->window->show();
    }
    // Sharing starts only once both sides are connected and wired, so bora's grid learns of it
    // through tracksChanged like any other change in the room.
    await(ayse.room->setScreenShareEnabled(true, ScreenShareOptions{}));
    // The own share changes the session, which rebuilds the presenter's page.
    ayse.grid->rebuild();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    for (Side* s : {&ayse, &bora}) {
      // Window before room: the grid inside still refers to the room while it is destroyed.
      s->window.reset();
      s->room.reset();
    }
    // Objects given to deleteLater() wait for an event loop that no longer runs here. Delivering
    // their delete events now keeps them from outliving the fixture and its clock.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The share's key on that side, with its picture shown there.
  QString share(Side& s) {
    // Takes the first shared stream and feeds one uniform frame of 1600 * 900 * 4 = 5,760,000
    // bytes to this side's room only. The other side has no picture until share() runs for it too.
    for (const MeetingStream& m : s.grid->streams()) {
      if (!m.share) continue;
      s.room->showPicture(m.track->sid, VideoFrame{kShared.width(), kShared.height(),
                                                  QByteArray(kShared.width() * kShared.height() * 4, char(90))});
      return m.key;
    }
    // ASSERT needs a void function, so this records the failure and returns an empty key, which
    // pinShare() then looks up.
    ADD_FAILURE() << "no share at " << s.name.toStdString();
    return {};
  }
  // Pins through the tile's own button, as a user would. The button toggles, so the share must not
  // be pinned already. A failed ASSERT leaves only this helper, and the calling test goes on.
  void pinShare(Side& s) {
    const QString key = share(s);
    MeetingTile* tile = s.grid->tileFor(key);
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(clickAsUser(tile->findChild<QToolButton*>(QStringLiteral("meeting_tile_pin"))));
    ASSERT_EQ(s.grid->pinnedKey(), key);
    // Lets pending layout and show events run, because the tests read the layers' geometry right
    // after pinning.
    QCoreApplication::processEvents();
  }
  // Null while no share is pinned, since the tools exist only then; pin first before using the
  // result.
  QToolButton* tool(Side& s, const char* name) {
    MeetingScreenTools* tools = s.grid->screenTools();
    return tools ? tools->findChild<QToolButton*>(QLatin1String(name)) : nullptr;
  }
  // Valid only while drawing is on, as annotation() is null otherwise. Fetch it again after
  // switching drawing off and on, because that builds a new layer.
  DrawingProtocol& drawingOf(Side& s) { return s.grid->presentedLayers()->annotation()->protocol(); }
  // Keeps the sending order and picks messages by a top-level key, such as "ann" for drawing. A
  // payload that is not a JSON object parses to an empty one and drops out.
  QList<QJsonObject> sent(const Side& s, const QString& key) {
    QList<QJsonObject> out;
    for (const auto& d : s.room->sentData()) {
      const QJsonObject o = QJsonDocument::fromJson(d.payload).object();
      if (o.contains(key)) out.append(o);
    }
    return out;
  }
  // A drag across the presented picture, from and to fractions of it.
  void drag(Side& s, QPointF from, QPointF to) {
    const QRect picture = s.grid->presentedLayers()->geometry();
    // Turns a fraction of the picture into window coordinates: picture offset in the grid first,
    // then grid to window. The fractions are cut to whole pixels, which the tolerances in the
    // tests allow for.
    const auto at = [&](QPointF f) {
      return s.grid->mapTo(s.window.get(), picture.topLeft() + QPoint(int(picture.width() * f.x()),
                                                                      int(picture.height() * f.y())));
    };
    // Events go to the window and not to a widget, so Qt picks the receiver by position. A layer
    // that is misplaced or covered would miss the drag.
    QWindow* w = s.window->windowHandle();
    QTest::mousePress(w, Qt::LeftButton, {}, at(from));
    // Ten steps of 20 ms make a 200 ms stroke. From 0.25 to 0.75 the moves land at 0.30, 0.35 and
    // so on up to 0.75, so the release adds no new position.
    for (int i = 1; i <= 10; ++i) {
      clock->advance(20);
      QTest::mouseMove(w, at(from + (to - from) * i / 10.0));
    }
    QTest::mouseRelease(w, Qt::LeftButton, {}, at(to));
  }

  // Declared before both sides so that it is created first and destroyed last; rooms and grids
  // live entirely under virtual time.
  ScopedVirtualClock clock;
  Side ayse;
  Side bora;
};

// Follows the tools through their whole life at the viewer: absent without a pin, absent for a
// camera, present for a share, and gone again with the pin.
TEST_F(MeetingScreenTest, APinnedShareOffersTheToolsAndAPinnedCameraDoesNot) {
  EXPECT_EQ(bora.grid->screenTools(), nullptr) << "nothing pinned";
  await(ayse.room->setCameraEnabled(true, VideoCaptureOptions{}));
  QString camera;
  // Ayse now has two streams at bora's side, the share and the camera, so the identity alone would
  // not tell them apart.
  for (const MeetingStream& m : bora.grid->streams()) {
    if (m.participant.identity == QLatin1String("ayse") && !m.share) camera = m.key;
  }
  ASSERT_FALSE(camera.isEmpty());
  bora.grid->togglePin(camera);
  EXPECT_EQ(bora.grid->screenTools(), nullptr) << "a pinned camera is only shown large";
  // The same key a second time takes the pin off, so that pinShare() starts from nothing pinned.
  bora.grid->togglePin(camera);
  pinShare(bora);
  ASSERT_NE(bora.grid->screenTools(), nullptr);
  EXPECT_TRUE(bora.grid->screenTools()->isVisible());
  EXPECT_EQ(tool(bora, "meeting_screen_draw")->toolTip(), t("ann_draw"));
  EXPECT_EQ(tool(bora, "meeting_screen_point")->toolTip(), t("desktop_pointer"));
  ASSERT_TRUE(clickAsUser(tool(bora, "meeting_screen_draw")));
  EXPECT_EQ(tool(bora, "meeting_screen_draw")->toolTip(), t("ann_stop"));
  // A newly opened layer knows nothing drawn before it, so it asks the others for their strokes.
  EXPECT_EQ(sent(bora, "ann").last(), (QJsonObject{{"ann", "sync_req"}}));
  // Off and on again: a fresh layer that asks again.
  ASSERT_TRUE(clickAsUser(tool(bora, "meeting_screen_draw")));
  EXPECT_EQ(bora.grid->presentedLayers()->annotation(), nullptr);
  // Counted after closing and before opening again, as the room keeps all it has sent. Exactly one
  // more message must then come from the new layer.
  const qsizetype asked = sent(bora, "ann").size();
  ASSERT_TRUE(clickAsUser(tool(bora, "meeting_screen_draw")));
  EXPECT_EQ(sent(bora, "ann").size(), asked + 1);
  // Unpinned, the layers and the tools go.
  bora.grid->togglePin(bora.grid->pinnedKey());
  EXPECT_EQ(bora.grid->presentedLayers(), nullptr);
  EXPECT_EQ(bora.grid->screenTools(), nullptr);
}

// Checks that a stroke lands on the same spot of the shared picture whatever the window's shape,
// so sides with different windows agree on where a mark is.
TEST_F(MeetingScreenTest, TheLayersCoverExactlyTheFittedPictureInAWideAndATallWindow) {
  struct Case {
    const char* name;
    QSize window;
  };
  // First stroke point from each window shape, in board units and not in pixels.
  QList<QPointF> starts;
  for (const Case& c : {Case{"wide", {1400, 900}}, Case{"tall", {700, 900}}}) {
    bora.window->resize(c.window);
    bora.grid->setGeometry(bora.window->rect());
    QCoreApplication::processEvents();
    // Pin and drawing are switched on in the first pass only. The second pass resizes with both
    // active, which also tests that the layers follow the new geometry.
    if (bora.grid->pinnedKey().isEmpty()) pinShare(bora);
    if (!bora.grid->drawing()) ASSERT_TRUE(clickAsUser(tool(bora, "meeting_screen_draw")));
    MeetingTile* tile = bora.grid->tileFor(bora.grid->pinnedKey());
    VideoTileView* video = tile->video();
    ASSERT_NE(video, nullptr);
    // The video view is nested inside the tile, so its box is mapped to the grid, the coordinates
    // in which the layers' geometry is given.
    const QRect box(video->mapTo(bora.grid, QPoint()), video->size());
    EXPECT_EQ(bora.grid->presentedLayers()->geometry(), fittedPictureRect(kShared, box)) << c.name;
    // A press in the bar beside the picture draws nothing and leaves the pin.
    const QPoint bar = bora.grid->mapTo(bora.window.get(), box.topLeft() + QPoint(4, 4));
    QTest::mouseClick(bora.window->windowHandle(), Qt::LeftButton, {}, bar);
    EXPECT_FALSE(bora.grid->pinnedKey().isEmpty()) << c.name << ": the tile takes no input under the tools";
    // The protocol survives the resize, so the first pass's stroke would otherwise make the count
    // below 2.
    drawingOf(bora).clearAll();
    drag(bora, {0.25, 0.5}, {0.75, 0.5});
    ASSERT_EQ(drawingOf(bora).board().size(), 1) << c.name;
    starts.append(drawingOf(bora).board().strokes().first().points.first());
  }
  for (QPointF p : starts) {
    // Board units run to 1000 along each axis: 0.25 gives 250 and 0.5 gives 500. Cutting to pixels
    // loses up to half a pixel of height, about 1.3 units in a picture 390 pixels tall, hence the
    // tolerance of 2.
    EXPECT_NEAR(p.x(), 250, 2);
    EXPECT_NEAR(p.y(), 500, 2);
  }
}

// The presenter's side decides what a message may remove: a viewer's clear or erase touches only
// that viewer's strokes, while the presenter's clear counts for everyone.
TEST_F(MeetingScreenTest, OnlyThePresentersClearEmptiesTheScreenAndAnEraseReachesOnlyOnesOwn) {
  pinShare(ayse);
  pinShare(bora);
  ASSERT_TRUE(clickAsUser(tool(ayse, "meeting_screen_draw")));
  ASSERT_TRUE(clickAsUser(tool(bora, "meeting_screen_draw")));
  // The presenter's toolbar has the eraser and clear-all, the viewer's not.
  EXPECT_NE(ayse.grid->presentedLayers()->findChild<QWidget*>(QStringLiteral("annClear")), nullptr);
  EXPECT_EQ(bora.grid->presentedLayers()->findChild<QWidget*>(QStringLiteral("annClear")), nullptr);
  EXPECT_EQ(bora.grid->presentedLayers()->findChild<QWidget*>(QStringLiteral("annEraser")), nullptr);

  // Bora draws first, at a fifth of the height, and ayse second, at four fifths. The checks below
  // rely on this order for first() and last(), and the distance keeps the eraser on one stroke.
  const auto draw = [&] {
    drag(bora, {0.1, 0.2}, {0.5, 0.2});
    drag(ayse, {0.1, 0.8}, {0.5, 0.8});
  };
  draw();
  ASSERT_EQ(drawingOf(ayse).board().size(), 2);
  ASSERT_EQ(drawingOf(bora).board().size(), 2);
  EXPECT_EQ(drawingOf(ayse).board().strokes().first().author, "bora");

  // Bora's clear (sent as any client could) takes only his own stroke off
  // the presenter's screen.
  await(bora.room->publishData(QJsonDocument(QJsonObject{{"ann", "clear"}}).toJson(QJsonDocument::Compact),
                               QStringLiteral("activity")));
  // A size of 0 would mean the clear was taken as the presenter's, and 2 that it was ignored.
  ASSERT_EQ(drawingOf(ayse).board().size(), 1) << "a viewer's clear took another's stroke, or none";
  EXPECT_EQ(drawingOf(ayse).board().strokes().first().author, "ayse");
  // And bora erasing ayse's stroke by name does nothing there.
  const AnnotationStroke ayses = drawingOf(bora).board().strokes().last();
  // Names ayse as the author with the real id of her stroke, so the refusal cannot come from an
  // unknown stroke.
  await(bora.room->publishData(
      QJsonDocument(QJsonObject{{"ann", "erase"}, {"u", "ayse"}, {"i", ayses.id}}).toJson(QJsonDocument::Compact),
      QStringLiteral("activity")));
  EXPECT_EQ(drawingOf(ayse).board().size(), 1);

  // The presenter's clear empties bora's screen.
  ASSERT_TRUE(clickAsUser(ayse.grid->presentedLayers()->findChild<QWidget*>(QStringLiteral("annClear"))));
  EXPECT_TRUE(drawingOf(bora).board().isEmpty());

  // The presenter erases bora's stroke: gone from her screen, not from his.
  draw();
  ASSERT_EQ(drawingOf(bora).board().size(), 2);
  ASSERT_TRUE(clickAsUser(ayse.grid->presentedLayers()->findChild<QWidget*>(QStringLiteral("annEraser"))));
  const QRect picture = ayse.grid->presentedLayers()->geometry();
  // The point (0.3, 0.2) is the middle of bora's stroke, which runs from 0.1 to 0.5 at height 0.2.
  const QPoint onBoras =
      ayse.grid->mapTo(ayse.window.get(), picture.topLeft() + QPoint(picture.width() * 3 / 10, picture.height() / 5));
  QTest::mouseClick(ayse.window->windowHandle(), Qt::LeftButton, {}, onBoras);
  ASSERT_EQ(drawingOf(ayse).board().size(), 1);
  EXPECT_EQ(drawingOf(ayse).board().strokes().first().author, "ayse");
  // The two boards differ on purpose from here on: erasing another's stroke stays local, and only
  // clear-all spreads.
  EXPECT_EQ(drawingOf(bora).board().size(), 2) << "the presenter's erase of another's stroke reached his screen";
}

TEST_F(MeetingScreenTest, TheViewersHoverMovesAPointerOnThePresentersScreen) {
  pinShare(ayse);
  pinShare(bora);
  // Both sides need pointing on: bora's to send his hover, ayse's to have a layer that shows it.
  ASSERT_TRUE(clickAsUser(tool(ayse, "meeting_screen_point")));
  ASSERT_TRUE(clickAsUser(tool(bora, "meeting_screen_point")));
  RemotePointerLayer* atAyse = ayse.grid->presentedLayers()->pointer();
  ASSERT_NE(atAyse, nullptr);
  const QRect picture = bora.grid->presentedLayers()->geometry();
  clock->advance(100);
  // No button is held, as hovering alone must move the pointer. The picture's centre corresponds
  // to (500, 500) in board units.
  QTest::mouseMove(bora.window->windowHandle(), bora.grid->mapTo(bora.window.get(), picture.center()));
  ASSERT_EQ(atAyse->board().pointers().size(), 1);
  EXPECT_EQ(atAyse->board().pointers().first().label, "bora");
  EXPECT_NEAR(atAyse->board().pointers().first().at.x(), 500, 2);
  EXPECT_NEAR(atAyse->board().pointers().first().at.y(), 500, 2);
}

TEST_F(MeetingScreenTest, AnotherRoomDropsTheLayersAndTheirTransport) {
  pinShare(bora);
  ASSERT_TRUE(clickAsUser(tool(bora, "meeting_screen_draw")));
  drag(bora, {0.2, 0.2}, {0.6, 0.3});
  // A QPointer becomes null only when the object is destroyed, so the check after setRoom() tells
  // real deletion from mere hiding. It also requires this at once, without a turn of the event
  // loop.
  QPointer<PresentedScreenLayers> layers = bora.grid->presentedLayers();
  ASSERT_FALSE(layers.isNull());
  bora.grid->setRoom(nullptr);
  EXPECT_TRUE(layers.isNull());
  EXPECT_EQ(bora.grid->screenTools(), nullptr);
  // Ayse opens her drawing: bora's dropped board does not answer.
  clock->advance(DrawingProtocol::kSyncAnswerGapMs);
  pinShare(ayse);
  ASSERT_TRUE(clickAsUser(tool(ayse, "meeting_screen_draw")));
  // Bora's room itself is still connected and only his grid let go of it, so a surviving protocol
  // could still reply here. last() has something to return because opening his drawing sent a
  // request.
  EXPECT_TRUE(sent(bora, "ann").last().value("ann") != QJsonValue("sync"));
  // Ayse's layer did not exist when bora drew, so his stroke could reach her only through a sync
  // answer.
  EXPECT_TRUE(drawingOf(ayse).board().isEmpty());
}

TEST_F(MeetingScreenTest, TheStripBelowAPinnedStreamStartsWhereTheLineIsRead) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    // Set before pinning, so the strip is laid out in this direction from the start.
    bora.grid->setLayoutDirection(direction);
    pinShare(bora);
    // Bora's own tile is the only other stream: it stands at the start.
    MeetingTile* own = nullptr;
    for (const MeetingStream& m : bora.grid->streams()) {
      if (m.local) own = bora.grid->tileFor(m.key);
    }
    ASSERT_NE(own, nullptr);
    const QRect at(own->mapTo(bora.grid, QPoint()), own->size());
    if (direction == Qt::LeftToRight) {
      EXPECT_EQ(at.left(), MeetingVideoGrid::kGap);
    } else {
      // QRect::right() is left + width - 1, so in a grid 1400 pixels wide the last column is 1399,
      // less the gap.
      EXPECT_EQ(at.right(), bora.grid->width() - 1 - MeetingVideoGrid::kGap);
    }
    // The next pass clicks the pin button again, which would unpin a share still pinned.
    bora.grid->togglePin(bora.grid->pinnedKey());
  }
}

// The grid with one to three columns and a lone tile, a pinned camera, and
// the presented screen with drawing and pointing on, as bora sees it.
TEST_F(MeetingScreenTest, Shots) {
  using namespace tavrune::testing;
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  L10n::resetForTesting();
  // Builds a meeting of "me" and the given number of others. Room and grid are children of the
  // host and go with it.
  const auto gridOf = [&](QWidget* host, int others) {
    auto* room = new LoopbackMediaRoom(RoomOptions{}, host);
    room->setLocalIdentity(QStringLiteral("me"));
    // Static, so each call gets its own address and the rooms of different pictures never meet in
    // one meeting.
    static int rooms = 0;
    await(room->connectTo(QStringLiteral("loopback://media/shots-%1").arg(++rooms), QStringLiteral("me")));
    for (int i = 0; i < others; ++i) {
      ParticipantInfo p;
      p.identity = QStringLiteral("p%1").arg(i);
      p.name = QStringList{"Ayşe", "Bora", "Cem", "Deniz", "Ece"}.value(i % 5);
      TrackPublication camera;
      camera.sid = p.identity + "/camera";
      camera.kind = TrackKind::Video;
      camera.source = TrackSource::Camera;
      // Every other participant has a camera, so the pictures show both kinds of tile. With six
      // others, p0, p2 and p4 have one.
      if (i % 2 == 0) p.tracks = {camera};
      room->addRemote(p);
    }
    auto* grid = new MeetingVideoGrid(room, host);
    // These grids are not connected to tracksChanged, so participants added before would not
    // appear without this call.
    grid->rebuild();
    return grid;
  };
  QList<QSize> sizes{QSize(820, 560), QSize(1400, 900)};
  // The last number is the count of pictures expected, one for each size.
  expectShots(saveShots({"meeting_grid_alone", [&](QWidget* h) { return gridOf(h, 0); }, sizes, {}}), 2);
  expectShots(saveShots({"meeting_grid_three", [&](QWidget* h) { return gridOf(h, 2); }, sizes, {}}), 2);
  expectShots(saveShots({"meeting_grid_seven", [&](QWidget* h) { return gridOf(h, 6); }, {QSize(480, 700), QSize(820, 560), QSize(1400, 900)}, {}}), 3);
  // Set by the builder and read by the step that runs once the grid is in place, which receives no
  // grid of its own.
  QPointer<MeetingVideoGrid> pinned;
  expectShots(saveShots({"meeting_grid_pinned",
                         [&](QWidget* h) {
                           pinned = gridOf(h, 4);
                           return pinned.data();
                         },
                         sizes,
                         [&] { pinned->togglePin(pinned->streams().at(1).key); }}),
              2);

  // The presented screen at bora, a share of another shape than the window.
  const auto present = [&](QWidget* host) {
    auto* grid = new MeetingVideoGrid(bora.room.get(), host);
    grid->rebuild();
    return grid;
  };
  QPointer<MeetingVideoGrid> shown;
  // `markAgeMs`: how old the highlighter mark is in the picture (the hint
  // shows from 4 s on).
  const auto drawOn = [&](qint64 markAgeMs) { return [&, markAgeMs] {
    shown->setGeometry(shown->parentWidget()->rect());
    // The key comes from the fixture's grid, yet it fits this one too, since both show the same
    // room; the frame also goes to that room.
    const QString key = share(bora);
    shown->rebuild();
    shown->togglePin(key);
    shown->toggleDrawing();
    shown->togglePointing();
    QApplication::processEvents();
    drawSampleMarks(shown->presentedLayers()->annotation()->protocol());
    // Hands a message straight to bora's room as if its "id" had sent it, so cem can point without
    // having joined.
    const auto say = [&](const QJsonObject& o) {
      bora.room->receiveData(QJsonDocument(o).toJson(QJsonDocument::Compact), "activity", o.value("id").toString());
    };
    // The waits add up to the wanted age: for 4500 it is 4000 + 200 + 300. At the picture the
    // pointers are 500 ms old and the click 300 ms. An age below 500 would turn the clock back.
    clock->advance(markAgeMs - 500);
    say(QJsonObject{{"rc", "ptr"}, {"id", "ayse"}, {"n", "ayse"}, {"x", 600}, {"y", 420}});
    say(QJsonObject{{"rc", "ptr"}, {"id", "cem"}, {"n", "cem"}, {"x", 350}, {"y", 520}});
    clock->advance(200);
    say(QJsonObject{{"rc", "click"}, {"id", "ayse"}, {"x", 610}, {"y", 430}});
    clock->advance(300);
    QApplication::processEvents();
  }; };
  // One age on each side of the 4 s at which the hint appears.
  for (const qint64 age : {qint64(3000), qint64(4500)}) {
    expectShots(saveShots({QStringLiteral("meeting_presented_viewer_%1ms").arg(age),
                           [&](QWidget* h) {
                             shown = present(h);
                             return shown.data();
                           },
                           {QSize(1400, 900), QSize(700, 900)},
                           drawOn(age)}),
                2);
  }
  // The presenter's own screen: eraser and clear-all offered.
  expectShots(saveShots({"meeting_presented_presenter",
                         [&](QWidget* h) {
                           // Uses ayse's room, where the share is her own; that makes the layers
                           // offer the presenter's toolbar.
                           auto* grid = new MeetingVideoGrid(ayse.room.get(), h);
                           grid->rebuild();
                           shown = grid;
                           return grid;
                         },
                         {QSize(1400, 900)},
                         [&] {
                           shown->setGeometry(shown->parentWidget()->rect());
                           const QString key = share(ayse);
                           shown->togglePin(key);
                           shown->toggleDrawing();
                           QApplication::processEvents();
                         }}),
              1);
}

}  // namespace
