// A meeting planned for later: the user schedules it from the rail's
// meetings button, copies its link, joins it from "My meetings" once it has
// started, lets in a visitor who came with the link, and puts them out.
#include "journey_client.h"
#include "journey_fixture.h"

#include "core/app_kernel/l10n.h"
#include "core/network/http_client.h"
#include "core/router/router.h"
#include "core/voice_session/loopback_media_room.h"
#include "core/voice_session/voice_session.h"
#include "demo_meetings.h"
#include "features/voice/annotation/data/meeting_annotation_transport.h"
#include "features/voice/annotation/domain/pointer_board.h"
#include "features/voice/meetings/presentation/controllers/guest_meeting_controller.h"
#include "features/voice/meetings/presentation/meeting_video_grid/meeting_tile.h"
#include "features/voice/meetings/presentation/meeting_video_grid/meeting_video_grid.h"
#include "support/test_async.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tavrune::journeys {

namespace {

using Stage = GuestMeetingController::Stage;

class MeetingScheduleJourney : public SignedInJourney {
 protected:
  static QString location() { return appRouter().location(); }
  // The visitor: a client of its own without a token, and a room of its own.
  std::unique_ptr<GuestMeetingController> visitor(const QString& code) {
    HttpClientOptions options;
    options.baseUrl = QUrl(client.service().baseUrl());
    std::shared_ptr<HttpClient> http(buildSessionlessClient(options));
    return std::make_unique<GuestMeetingController>(
        code, http, [this](const QString&, const RoomOptions& o) -> std::unique_ptr<MediaRoomClient> {
          auto room = std::make_unique<LoopbackMediaRoom>(o);
          room->setLocalIdentity(o.identity);
          visitorRoom = room.get();
          return room;
        });
  }
  QPointer<LoopbackMediaRoom> visitorRoom;
};

}  // namespace

TEST_F(MeetingScheduleJourney, ScheduleShareTheLinkAndLetTheVisitorInOnceItStarts) {
  if (stopped()) return;
  JourneyClient::clickOn(QStringLiteral("rail_meet"));
  JourneyClient::clickOn(QStringLiteral("meet_schedule_row"));
  // The day and the time offered (an hour from now) are taken as they are.
  JourneyClient::clickOn(QStringLiteral("meet_schedule_ok"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("meet_schedule_time_dialog")), nullptr);
  JourneyClient::clickOn(QStringLiteral("meet_schedule_ok"));
  ASSERT_TRUE(client.settleReceived("POST", "/meetings"));
  EXPECT_TRUE(client.service().last("POST", "/meetings")->jsonObject().value("startsAt").isDouble());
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

  // The visitor opens the link early: the meeting has not started.
  std::unique_ptr<GuestMeetingController> early = visitor(code);
  testing::await(early->loadInfo());
  EXPECT_EQ(early->stage(), Stage::Scheduled);
  early.reset();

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

  // The visitor asks in with the link; the user hears of it and lets them in.
  std::unique_ptr<GuestMeetingController> guest = visitor(code);
  testing::await(guest->loadInfo());
  ASSERT_EQ(guest->stage(), Stage::Form);
  testing::await(guest->join(QStringLiteral("Deniz"), true));
  ASSERT_EQ(guest->stage(), Stage::Waiting) << guest->errorText().toStdString();
  QPushButton* lobby = JourneyClient::waitFor<QPushButton>(QStringLiteral("snackAction"));
  ASSERT_NE(lobby, nullptr) << "no word of the waiting visitor";
  client.shot(QStringLiteral("meeting_guest_waiting"));
  JourneyClient::click(lobby);
  JourneyClient::clickOn(QStringLiteral("meeting_admit"));
  ASSERT_TRUE(client.settleReceived("POST", "/meetings/" + code + "/admit"));
  ASSERT_TRUE(JourneyClient::settle([&] { return guest->stage() == Stage::InCall; }, 30000))
      << "the visitor never got in: stage " << int(guest->stage());
  ASSERT_TRUE(JourneyClient::settle([&] {
    MediaRoomClient* room = VoiceSession::instance().room();
    if (!room) return false;
    for (const ParticipantInfo& p : room->remoteParticipants()) {
      if (p.identity == QStringLiteral("guest-") + guest->guestId()) return true;
    }
    return false;
  })) << "the visitor is not in the user's room";
  client.shot(QStringLiteral("meeting_with_visitor"));

  // The user's tile and the visitor's pointer carry the name the visitor
  // gave, as the service signed it into their way in, not their raw id.
  const QString visitorId = QStringLiteral("guest-") + guest->guestId();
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
  ASSERT_FALSE(visitorRoom.isNull());
  MeetingAnnotationTransport hostLine(*VoiceSession::instance().room());
  PointerBoard hostPointers(hostLine, client.account().username);
  hostPointers.open();
  MeetingAnnotationTransport visitorLine(*visitorRoom);
  PointerBoard visitorPointers(visitorLine, client.account().username);
  visitorPointers.open();
  visitorPointers.hover(QPointF(400, 300));
  ASSERT_TRUE(JourneyClient::settle([&] { return hostPointers.pointers().size() == 1; })) << "the pointer never came";
  EXPECT_EQ(hostPointers.pointers().first().label.toStdString(), "Deniz");

  // The user puts the visitor out: the visitor's call ends, and the user's
  // room no longer has them.
  if (!JourneyClient::find(QStringLiteral("meeting_lobby"))) JourneyClient::clickOn(QStringLiteral("meeting_open_lobby"));
  JourneyClient::clickOn(QStringLiteral("meeting_kick"));
  ASSERT_TRUE(client.settleReceived("POST", "/meetings/" + code + "/kick"));
  EXPECT_TRUE(JourneyClient::settle([&] { return guest->stage() == Stage::Ended; }))
      << "the kicked visitor is still in the call: stage " << int(guest->stage());
  EXPECT_TRUE(JourneyClient::settle([] {
    MediaRoomClient* room = VoiceSession::instance().room();
    return room && room->remoteParticipants().isEmpty();
  })) << "the kicked visitor is still in the user's room";
}

}  // namespace tavrune::journeys
