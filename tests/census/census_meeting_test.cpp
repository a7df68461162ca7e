// The meeting's page as its host sees it while something calls for them: a
// visitor waiting at the door, and the meeting's last minute; and another
// page with the meeting's pill over it. The notes
// must leave the call's controls free in every look and at both sizes.
#include "census/census_run.h"

#include "core/app_kernel/l10n.h"
#include "core/network/http_client.h"
#include "core/router/router.h"
#include "core/voice_session/loopback_media_room.h"
#include "core/voice_session/voice_session.h"
#include "demo_world.h"
#include "features/voice/meetings/presentation/controllers/guest_meeting_controller.h"
#include "support/test_async.h"

#include <QApplication>
#include <QJsonObject>
#include <QLabel>

using tavrune::GuestMeetingController;
using tavrune::journeys::JourneyClient;

using tavrune::census::Census;
using tavrune::census::runCensus;

namespace {

class CensusMeetingPage : public Census {
 protected:
  static QString location() { return tavrune::appRouter().location(); }
  // What the service sends the meeting's members.
  void tellMembers(const QString& type, const QJsonObject& payload) {
    tavrune::devservice::DemoWorld::of(client.service())
        .push({client.account().username}, type, {}, payload);
  }
  // The meeting's page as it opens: its link dialog put away (a page made
  // again opens its own).
  static void leaveTheLinkDialogs() {
    // Dialogs are modal to the pages only, so the link dialog is found among
    // the shown windows rather than as the application's modal one.
    JourneyClient::settle([] {
      QWidget* shown = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->objectName() == QLatin1String("meeting_share_dialog")) shown = w;
      }
      if (!shown) return true;
      JourneyClient::click(shown->findChild<QWidget*>(QStringLiteral("meeting_share_close")));
      return false;
    });
  }
};

}  // namespace

TEST_F(CensusMeetingPage, TheHostsNotesLeaveTheControlsFree) {
  if (stopped()) return;
  JourneyClient::clickOn(QStringLiteral("rail_meet"));
  JourneyClient::clickOn(QStringLiteral("meet_now_row"));
  ASSERT_TRUE(JourneyClient::settle([] { return location().startsWith(QStringLiteral("/meeting/")); }));
  const QString code = tavrune::VoiceSession::instance().meetingCode();
  const QString meeting = location();
  leaveTheLinkDialogs();

  // A visitor with the link asks in and waits.
  tavrune::HttpClientOptions options;
  options.baseUrl = QUrl(client.service().baseUrl());
  std::shared_ptr<tavrune::HttpClient> http(tavrune::buildSessionlessClient(options));
  GuestMeetingController visitor(code, http, [](const QString&, const tavrune::RoomOptions& o) {
    auto room = std::make_unique<tavrune::LoopbackMediaRoom>(o);
    room->setLocalIdentity(o.identity);
    return std::unique_ptr<tavrune::MediaRoomClient>(std::move(room));
  });
  tavrune::testing::await(visitor.loadInfo());
  tavrune::testing::await(visitor.join(QStringLiteral("Deniz"), true));
  ASSERT_EQ(visitor.stage(), GuestMeetingController::Stage::Waiting) << visitor.errorText().toStdString();

  // The note stands clear of the call's control bar, the bar's dark ground
  // included: the census's own rules look at the buttons only.
  const auto expectTheBarFree = [] {
    QWidget* note = JourneyClient::find(QStringLiteral("snackBar"));
    QWidget* bar = JourneyClient::find(QStringLiteral("meeting_controls"));
    ASSERT_TRUE(note && bar);
    QWidget* window = bar->window();
    const QRect noteRect(note->mapTo(window, QPoint()), note->size());
    const QRect barRect(bar->mapTo(window, QPoint()), bar->size());
    EXPECT_FALSE(noteRect.intersects(barRect))
        << window->width() << "x" << window->height() << " " << tavrune::L10n::lang().toStdString()
        << ": the note ends at " << noteRect.bottom() << ", the bar starts at " << barRect.top();
  };
  // The note the user sees, once it reads `key`.
  const auto noteReads = [](const char* key) {
    return JourneyClient::settle([key] {
      auto* note = JourneyClient::find<QLabel>(QStringLiteral("snackText"));
      return note && note->isVisible() && note->text() == tavrune::L10n::t(QString::fromLatin1(key));
    });
  };
  runCensus(client, {
                        {"meeting, a visitor waiting", meeting,
                         [&] {
                           leaveTheLinkDialogs();
                           tellMembers(QStringLiteral("MEETING_LOBBY"), QJsonObject{{"code", code}});
                           ASSERT_TRUE(noteReads("meet_guest_waiting")) << "no word of the waiting visitor";
                           expectTheBarFree();
                         }},
                        {"meeting, back from the pill to a visitor waiting", meeting,
                         [&] {
                           // The word came while the user was on another page.
                           leaveTheLinkDialogs();
                           JourneyClient::clickOn(QStringLiteral("meeting_collapse"));
                           ASSERT_TRUE(JourneyClient::settle([&] { return location() != meeting; }));
                           tellMembers(QStringLiteral("MEETING_LOBBY"), QJsonObject{{"code", code}});
                           ASSERT_TRUE(noteReads("meet_guest_waiting")) << "no word of the waiting visitor";
                           JourneyClient::clickOn(QStringLiteral("meeting_return_pill"));
                           ASSERT_TRUE(JourneyClient::settle([&] { return location() == meeting; }));
                           leaveTheLinkDialogs();
                           expectTheBarFree();
                         }},
                        {"meeting, its lobby", meeting,
                         [&] {
                           leaveTheLinkDialogs();
                           JourneyClient::clickOn(QStringLiteral("meeting_open_lobby"));
                           ASSERT_NE(JourneyClient::waitFor(QStringLiteral("meeting_admit")), nullptr);
                         }},
                        {"meeting, its link", meeting, [] {}},
                        {"meeting, leaving", meeting,
                         [&] {
                           leaveTheLinkDialogs();
                           JourneyClient::clickOn(QStringLiteral("meeting_leave"));
                           ASSERT_NE(JourneyClient::waitFor(QStringLiteral("meeting_step_out")), nullptr);
                         }},
                        {"a channel, the meeting's pill over it", QStringLiteral("/channels/g-demo/c-general"),
                         [&] {
                           QWidget* pill = JourneyClient::waitFor(QStringLiteral("meeting_return_pill"));
                           ASSERT_NE(pill, nullptr);
                           // The visitor still waits: the note stands clear
                           // of the pill as of the page's controls.
                           ASSERT_TRUE(noteReads("meet_guest_waiting"));
                           QWidget* note = JourneyClient::find(QStringLiteral("snackBar"));
                           EXPECT_FALSE(note->geometry().intersects(QRect(pill->mapTo(note->parentWidget(), QPoint()), pill->size())))
                               << "the note lies on the meeting's pill";
                         }},
                        {"meeting, its last minute", meeting,
                         [&] {
                           leaveTheLinkDialogs();
                           tellMembers(QStringLiteral("MEETING_ENDING"), QJsonObject{{"code", code}, {"secondsLeft", 50}});
                           ASSERT_TRUE(noteReads("meet_ending_soon_final")) << "no warning of the end";
                           expectTheBarFree();
                         }},
                    });
}
