// A meeting planned for later: the user schedules it from the rail's
// meetings button and copies its link; a visitor without an account opens
// the link early and is told when it starts; once it has started the user
// joins it from "My meetings", the visitor's page offers the form by itself,
// the visitor asks in, the user lets them in from the lobby, and later puts
// them out.
#include "journey_client.h"
#include "journey_fixture.h"

#include "core/app_kernel/l10n.h"
#include "core/router/page_registry.h"
#include "core/router/route_resolver.h"
#include "core/router/router.h"
#include "core/voice_session/media_room_client.h"
#include "core/voice_session/voice_session.h"
#include "demo_meetings.h"
#include "features/voice/annotation/data/meeting_annotation_transport.h"
#include "features/voice/annotation/domain/pointer_board.h"
#include "features/voice/meetings/presentation/controllers/guest_meeting_controller.h"
#include "features/voice/meetings/presentation/guest_meeting_page/guest_meeting_page.h"
#include "features/voice/meetings/presentation/meeting_video_grid/meeting_tile.h"
#include "features/voice/meetings/presentation/meeting_video_grid/meeting_video_grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace tavrune::journeys {

namespace {

using Stage = GuestMeetingController::Stage;

class MeetingScheduleJourney : public SignedInJourney {
 protected:
  static QString location() { return appRouter().location(); }

  // The visitor opens the link: the page its route builds for someone
  // without a session, in a window of its own, as on the visitor's machine.
  // That window lives in this process because the stand-in's media rooms do.
  void openLink(const QString& link) {
    const QString at = QUrl(link).fragment();
    const RouteMatch match = resolve(at, SessionState{false, std::nullopt, std::nullopt});
    ASSERT_FALSE(match.isRedirect()) << at.toStdString() << " sends someone signed out elsewhere";
    ASSERT_EQ(match.id, RouteId::GuestMeeting) << at.toStdString();
    visitor.reset(qobject_cast<GuestMeetingPage*>(PageRegistry::instance().buildPage(match)));
    ASSERT_NE(visitor, nullptr) << "the link's route builds no guest page";
    visitor->resize(820, 560);
    visitor->show();
  }
  // What the visitor's page shows: "form", "call", or a message's text key.
  QString visitorSees() const { return visitor ? visitor->bodyName() : QString(); }
  template <typename T = QWidget>
  T* onVisitors(const char* name) const {
    T* w = visitor ? visitor->findChild<T*>(QLatin1String(name)) : nullptr;
    return w && w->isVisible() ? w : nullptr;
  }
  void visitorShot(const QString& name) const {
    const QString dir = qEnvironmentVariable("TAVRUNE_SHOTS_DIR");
    if (dir.isEmpty() || !visitor) return;
    QDir().mkpath(dir);
    QCoreApplication::processEvents();
    EXPECT_TRUE(visitor->grab().save(QStringLiteral("%1/%2.png").arg(dir, name), "PNG"));
  }
  static bool roomHas(const QString& identity) {
    MediaRoomClient* room = VoiceSession::instance().room();
    if (!room) return false;
    for (const ParticipantInfo& p : room->remoteParticipants()) {
      if (p.identity == identity) return true;
    }
    return false;
  }

  std::unique_ptr<GuestMeetingPage> visitor;
};

}  // namespace

TEST_F(MeetingScheduleJourney, ScheduleShareTheLinkAndLetTheVisitorInOnceItStarts) {
  if (stopped()) return;
  JourneyClient::clickOn(QStringLiteral("rail_meet"));
  JourneyClient::clickOn(QStringLiteral("meet_schedule_row"));
  // The day and the time offered (an hour from now) are taken as they are.
  const qint64 asked = QDateTime::currentSecsSinceEpoch();
  JourneyClient::clickOn(QStringLiteral("meet_schedule_ok"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("meet_schedule_time_dialog")), nullptr);
  JourneyClient::clickOn(QStringLiteral("meet_schedule_ok"));
  ASSERT_TRUE(client.settleReceived("POST", "/meetings"));
  const QJsonValue startsAt = client.service().last("POST", "/meetings")->jsonObject().value("startsAt");
  ASSERT_TRUE(startsAt.isDouble());
  // An hour ahead, to the minute.
  EXPECT_NEAR(startsAt.toDouble(), double(asked + 3600), 120.0);
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("meet_scheduled_dialog")), nullptr) << "no dialog with the link";
  client.shot(QStringLiteral("meeting_scheduled_dialog"));
  QApplication::clipboard()->clear();
  JourneyClient::clickOn(QStringLiteral("meet_scheduled_copy"));
  const QString link = QApplication::clipboard()->text();
  ASSERT_TRUE(link.contains(QStringLiteral("/#/j/"))) << link.toStdString();
  const QString code = link.mid(link.indexOf(QStringLiteral("/#/j/")) + 5);
  EXPECT_EQ(JourneyClient::find<QLabel>(QStringLiteral("meet_scheduled_link"))->text(), link);
  JourneyClient::clickOn(QStringLiteral("meet_scheduled_close"));
  EXPECT_FALSE(VoiceSession::instance().inMeeting()) << "scheduling joins nothing";

  // The visitor opens the link early: the page says when the meeting starts.
  openLink(link);
  ASSERT_TRUE(JourneyClient::settle([&] { return visitorSees() == QStringLiteral("meet_starts_in_countdown"); }))
      << "the early visitor sees " << visitorSees().toStdString();
  EXPECT_EQ(onVisitors<QLineEdit>("guest_meeting_name"), nullptr) << "a form before the start";
  visitorShot(QStringLiteral("meeting_visitor_early"));

  // An hour and more later the meeting runs; the user joins it from the list.
  devservice::advanceMeetingTime(client.service(), 3700);
  JourneyClient::clickOn(QStringLiteral("rail_meet"));
  JourneyClient::clickOn(QStringLiteral("meet_my_meetings_row"));
  QWidget* row = JourneyClient::waitFor(QStringLiteral("my_meeting_") + code);
  ASSERT_NE(row, nullptr) << "the planned meeting is not in the list";
  client.shot(QStringLiteral("meeting_my_meetings"));
  JourneyClient::click(row->findChild<QWidget*>(QStringLiteral("my_meeting_join")));
  ASSERT_TRUE(client.settleReceived("POST", "/meetings/" + code + "/join"));
  ASSERT_TRUE(JourneyClient::settle([&] { return location() == QStringLiteral("/meeting/") + code; }))
      << "at " << location().toStdString();
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("meeting_share_dialog")), nullptr);
  JourneyClient::clickOn(QStringLiteral("meeting_share_close"));
  // Joined from the list, the meeting is known to the pill like one started
  // now: collapsed and brought back, it is the same meeting.
  JourneyClient::clickOn(QStringLiteral("meeting_collapse"));
  JourneyClient::clickOn(QStringLiteral("meeting_return_pill"));
  ASSERT_TRUE(JourneyClient::settle([&] { return location() == QStringLiteral("/meeting/") + code; }))
      << "the pill went to " << location().toStdString();
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("meeting_share_dialog")), nullptr);
  EXPECT_EQ(JourneyClient::find<QLabel>(QStringLiteral("meeting_link"))->text(), link);
  JourneyClient::clickOn(QStringLiteral("meeting_share_close"));

  // The visitor's page, left open, asks again on its own and offers the
  // form once the meeting has started.
  ASSERT_TRUE(JourneyClient::settle([&] { return onVisitors<QLineEdit>("guest_meeting_name") != nullptr; },
                                    GuestMeetingController::kRecheckMs + JourneyClient::kWaitMs))
      << "the visitor's page never offered the form: " << visitorSees().toStdString();
  JourneyClient::type(onVisitors<QLineEdit>("guest_meeting_name"), QStringLiteral("Deniz"));
  JourneyClient::click(onVisitors<QCheckBox>("guest_meeting_consent"));
  JourneyClient::click(onVisitors<QPushButton>("guest_meeting_join"));
  ASSERT_TRUE(client.settleReceived("POST", "/meetings/" + code + "/guest"));
  EXPECT_EQ(client.service().last("POST", "/meetings/" + code + "/guest")->jsonObject().value("name").toString(),
            QStringLiteral("Deniz"));
  ASSERT_TRUE(JourneyClient::settle([&] { return visitorSees() == QStringLiteral("meet_waiting"); }))
      << "the visitor sees " << visitorSees().toStdString();
  visitorShot(QStringLiteral("meeting_visitor_waiting"));

  // The user hears of the visitor at the door and lets them in.
  QPushButton* lobby = JourneyClient::waitFor<QPushButton>(QStringLiteral("snackAction"));
  ASSERT_NE(lobby, nullptr) << "no word of the waiting visitor";
  client.shot(QStringLiteral("meeting_guest_waiting"));
  JourneyClient::click(lobby);
  JourneyClient::clickOn(QStringLiteral("meeting_admit"));
  ASSERT_TRUE(client.settleReceived("POST", "/meetings/" + code + "/admit"));
  ASSERT_TRUE(JourneyClient::settle([&] { return visitorSees() == QStringLiteral("guest_meeting_call"); }, 30000))
      << "the visitor never got in: " << visitorSees().toStdString();
  const QString visitorId = QStringLiteral("guest-") + visitor->controller().guestId();
  ASSERT_TRUE(JourneyClient::settle([&] { return roomHas(visitorId); })) << "the visitor is not in the user's room";

  // Each sees the other in the grid, the visitor by the name they gave.
  const QString me = client.account().username;
  EXPECT_TRUE(JourneyClient::settle([&] {
    for (const MeetingStream& s : visitor->grid()->streams()) {
      if (s.participant.identity.compare(me, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
  })) << "the visitor's grid has no tile of the user";
  auto* grid = JourneyClient::find<MeetingVideoGrid>(QStringLiteral("meeting_video_grid"));
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(JourneyClient::settle([&] {
    for (const MeetingStream& s : grid->streams()) {
      if (s.participant.identity == visitorId) return grid->tileFor(s.key) != nullptr;
    }
    return false;
  }));
  for (const MeetingStream& s : grid->streams()) {
    if (s.participant.identity == visitorId) EXPECT_EQ(grid->tileFor(s.key)->label().toStdString(), "Deniz");
  }
  for (const MeetingStream& s : visitor->grid()->streams()) {
    if (!s.local) continue;
    ASSERT_NE(visitor->grid()->tileFor(s.key), nullptr);
    EXPECT_EQ(visitor->grid()->tileFor(s.key)->label().toStdString(), "Deniz") << "the visitor's own tile";
  }
  client.shot(QStringLiteral("meeting_with_visitor"));
  visitorShot(QStringLiteral("meeting_visitor_in_call"));

  // A pointer over the room carries the name the service signed into the
  // visitor's way in, not their raw id.
  MeetingAnnotationTransport hostLine(*VoiceSession::instance().room());
  PointerBoard hostPointers(hostLine, me);
  hostPointers.open();
  MeetingAnnotationTransport visitorLine(*visitor->controller().room());
  PointerBoard visitorPointers(visitorLine, me);
  visitorPointers.open();
  visitorPointers.hover(QPointF(400, 300));
  ASSERT_TRUE(JourneyClient::settle([&] { return hostPointers.pointers().size() == 1; })) << "the pointer never came";
  EXPECT_EQ(hostPointers.pointers().first().label.toStdString(), "Deniz");

  // The user puts the visitor out: the visitor's page says the meeting is
  // over for them, and the user's room no longer has them.
  if (!JourneyClient::find(QStringLiteral("meeting_lobby"))) JourneyClient::clickOn(QStringLiteral("meeting_open_lobby"));
  JourneyClient::clickOn(QStringLiteral("meeting_kick"));
  ASSERT_TRUE(client.settleReceived("POST", "/meetings/" + code + "/kick"));
  EXPECT_TRUE(JourneyClient::settle([&] { return visitorSees() == QStringLiteral("meet_ended"); }))
      << "the kicked visitor is still in the call: " << visitorSees().toStdString();
  EXPECT_TRUE(JourneyClient::settle([&] { return !roomHas(visitorId); })) << "the kicked visitor is still in the user's room";
  visitorShot(QStringLiteral("meeting_visitor_put_out"));
}

}  // namespace tavrune::journeys
