// A meeting as a signed-in user starts one: from the rail's meetings button
// to the meeting's page with its link, the page collapsed to the pill over
// the other pages, and the pill bringing the same meeting back.
#include "journey_client.h"
#include "journey_fixture.h"

#include "core/router/router.h"
#include "core/voice_session/voice_session.h"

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

}  // namespace tavrune::journeys
