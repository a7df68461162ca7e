// A meeting as a signed-in user starts one: from the rail's meetings button
// to the meeting's page with its link, the page collapsed to the pill over
// the other pages, and the pill bringing the same meeting back.
#include "journey_client.h"
#include "journey_fixture.h"

#include "core/router/router.h"
#include "core/voice_session/loopback_media_room.h"
#include "core/voice_session/voice_session.h"
#include "features/voice/annotation/data/meeting_annotation_transport.h"
#include "features/voice/annotation/domain/drawing_protocol.h"
#include "features/voice/annotation/presentation/presented_screen_layers.h"
#include "features/voice/meetings/presentation/meeting_video_grid/meeting_tile.h"
#include "features/voice/meetings/presentation/meeting_video_grid/meeting_video_grid.h"
#include "support/test_async.h"

#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tavrune::journeys {

namespace {

class MeetingJourney : public SignedInJourney {
 protected:
  static QString location() { return appRouter().location(); }
};

}  // namespace

// Waits for the meeting page to open after "start now": the stand-in answers
// POST /meetings, but the page is not reached yet (the location stays on the
// channels).
TEST_F(MeetingJourney, StartNowCollapseToThePillAndBack) {
  if (stopped()) return;
  JourneyClient::clickOn(QStringLiteral("rail_meet"));
  JourneyClient::clickOn(QStringLiteral("meet_now_row"));
  ASSERT_TRUE(client.settleReceived("POST", "/meetings"));
  ASSERT_TRUE(JourneyClient::settle([] { return location().startsWith(QStringLiteral("/meeting/")); }))
      << "at " << location().toStdString();
  const QString meeting = location();
  const QString code = VoiceSession::instance().meetingCode();
  EXPECT_EQ(meeting, QStringLiteral("/meeting/") + code);

  // The link dialog opens with the page; the meeting shows behind it.
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("meeting_share_dialog")), nullptr);
  auto* link = JourneyClient::find<QWidget>(QStringLiteral("meeting_link"));
  ASSERT_NE(link, nullptr);
  client.shot(QStringLiteral("meeting_link_dialog"));
  JourneyClient::clickOn(QStringLiteral("meeting_share_close"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("meeting_video_grid")), nullptr) << "the room is not shown";
  EXPECT_EQ(JourneyClient::find(QStringLiteral("meeting_return_pill")), nullptr) << "no pill over the open page";
  QWidget* window = JourneyClient::find(QStringLiteral("meeting_room_page"))->window();
  const QSize wide = window->size();
  client.shot(QStringLiteral("meeting_page"));
  window->resize(820, 560);
  JourneyClient::settle([window] { return window->width() == 820; });
  client.shot(QStringLiteral("meeting_page_820"));

  // The door: nobody waiting, nobody else in the room.
  JourneyClient::clickOn(QStringLiteral("meeting_open_lobby"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("meeting_lobby_empty")), nullptr);
  ASSERT_TRUE(client.settleReceived("GET", "/meetings/" + code + "/lobby"));
  client.shot(QStringLiteral("meeting_lobby"));
  JourneyClient::clickOn(QStringLiteral("meeting_lobby_close"));
  EXPECT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("meeting_lobby")) == nullptr; }));
  window->resize(wide);
  JourneyClient::settle([window, wide] { return window->size() == wide; });

  // Collapsed: still in the meeting, the pill over the page below.
  JourneyClient::clickOn(QStringLiteral("meeting_collapse"));
  ASSERT_TRUE(JourneyClient::settle([&] { return location() != meeting; }));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("meeting_return_pill")), nullptr) << "no way back to the meeting";
  EXPECT_EQ(VoiceSession::instance().meetingCode(), code);
  client.shot(QStringLiteral("meeting_pill"));

  // The pill brings the same meeting's page back, with its link again.
  JourneyClient::clickOn(QStringLiteral("meeting_return_pill"));
  ASSERT_TRUE(JourneyClient::settle([&] { return location() == meeting; }));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("meeting_share_dialog")), nullptr);
  JourneyClient::clickOn(QStringLiteral("meeting_share_close"));
  EXPECT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("meeting_return_pill")) == nullptr; }));
  int meetingPages = 0;
  for (const RouteMatch& m : appRouter().stack()) meetingPages += m.location == meeting ? 1 : 0;
  EXPECT_EQ(meetingPages, 1);

  // Stepping out from the leave sheet: still in the room, page closed.
  JourneyClient::clickOn(QStringLiteral("meeting_leave"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("meeting_step_out")), nullptr);
  client.shot(QStringLiteral("meeting_leave_sheet"));
  JourneyClient::clickOn(QStringLiteral("meeting_step_out"));
  ASSERT_TRUE(JourneyClient::settle([&] { return location() != meeting; }));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("meeting_return_pill")), nullptr);
}

// Someone else in the meeting presents a screen: the user pins it in the
// grid, switches the pen on and draws, and the presenter's board holds the
// stroke under the user's name.
TEST_F(MeetingJourney, AParticipantsSharedScreenIsPinnedAndDrawnOn) {
  if (stopped()) return;
  JourneyClient::clickOn(QStringLiteral("rail_meet"));
  JourneyClient::clickOn(QStringLiteral("meet_now_row"));
  ASSERT_TRUE(JourneyClient::settle([] { return location().startsWith(QStringLiteral("/meeting/")); }));
  const QString code = VoiceSession::instance().meetingCode();
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("meeting_share_dialog")), nullptr);
  JourneyClient::clickOn(QStringLiteral("meeting_share_close"));
  auto* grid = JourneyClient::waitFor<MeetingVideoGrid>(QStringLiteral("meeting_video_grid"));
  ASSERT_NE(grid, nullptr);

  // Deniz joins the meeting's room and shares a screen; Deniz's own board
  // listens there.
  LoopbackMediaRoom deniz;
  deniz.setLocalIdentity(QStringLiteral("deniz"));
  testing::await(deniz.connectTo(QStringLiteral("loopback://media/meeting:") + code, QStringLiteral("deniz:meeting:") + code));
  MeetingAnnotationTransport denizLine(deniz);
  DrawingProtocol denizBoard(denizLine, {QStringLiteral("ann"), true, QStringLiteral("deniz")});
  denizBoard.open();
  testing::await(deniz.setScreenShareEnabled(true, ScreenShareOptions{}));
  MeetingTile* share = nullptr;
  ASSERT_TRUE(JourneyClient::settle([&] {
    for (const MeetingStream& s : grid->streams()) {
      if (s.share && s.participant.identity == QLatin1String("deniz")) share = grid->tileFor(s.key);
    }
    return share != nullptr && share->isVisible();
  })) << "no screen of deniz in the grid";
  JourneyClient::click(share->findChild<QToolButton*>(QStringLiteral("meeting_tile_pin")));
  JourneyClient::clickOn(QStringLiteral("meeting_screen_draw"));
  ASSERT_TRUE(JourneyClient::settle([&] { return grid->presentedLayers() && grid->presentedLayers()->isVisible(); }))
      << "no drawing over the screen";
  const QRect picture = grid->presentedLayers()->geometry();
  QWidget* window = grid->window();
  const QPoint from = grid->mapTo(window, picture.topLeft() + QPoint(picture.width() / 4, picture.height() / 2));
  const QPoint to = grid->mapTo(window, picture.topLeft() + QPoint(picture.width() * 3 / 4, picture.height() / 2));
  QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, from);
  for (int i = 1; i <= 10; ++i) QTest::mouseMove(window->windowHandle(), from + (to - from) * i / 10);
  QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, to);
  ASSERT_TRUE(JourneyClient::settle([&] { return denizBoard.board().size() == 1; })) << "the stroke never reached deniz";
  const AnnotationStroke stroke = denizBoard.board().strokes().first();
  EXPECT_EQ(stroke.author, VoiceSession::instance().room()->localParticipant()->identity);
  EXPECT_NEAR(stroke.points.first().x(), 250, 3);
  EXPECT_NEAR(stroke.points.last().x(), 750, 3);
  client.shot(QStringLiteral("meeting_drawing_on_a_share"));
  testing::await(deniz.leave());
}

}  // namespace tavrune::journeys
