/*
 * Checks the way into a meeting's page and what the page tells about the meeting's end and its
 * link. The router test reads the stack of locations after each opening, and the ending test feeds
 * plain numbers to the functions that choose the banner and the notices. The page tests build a
 * MeetingRoomPage on a session that has joined nothing, send it gateway events or open its dialog,
 * and look at the resulting state. The clock and the language are global, so the tests that change
 * them put them back at the end.
 */
#include "core/app_kernel/l10n.h"
#include "core/realtime/gw_event.h"
#include "core/router/router.h"
#include "core/session/session_notifier.h"
#include "core/time/clock.h"
#include "core/voice_session/loopback_media_room.h"
#include "core/voice_session/voice_session.h"
#include "features/voice/meetings/domain/meeting_ending.h"
#include "features/voice/meetings/presentation/meeting_host/meeting_entry.h"
#include "features/voice/meetings/presentation/meeting_host/meeting_room_page.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tavrune;

namespace {

QStringList locations(const Router& router) {
  QStringList out;
  for (const RouteMatch& m : router.stack()) out << m.location;
  return out;
}

// Accepts whatever location it is given and ignores the session, so the stack in the test depends
// on the router calls alone.
RouteMatch anyLocation(const QString& location, const SessionState&) {
  RouteMatch m;
  m.location = location;
  return m;
}

}  // namespace

TEST(MeetingEntryTest, OpeningAMeetingGoesBackToItsPageWhereverItIsOnTheStack) {
  SessionNotifier session;
  Router router(session, &anyLocation);
  router.go("/");
  openMeetingRoom(router, "abc-defg-hij");
  EXPECT_EQ(locations(router), (QStringList{"/", "/meeting/abc-defg-hij"}));
  openMeetingRoom(router, "abc-defg-hij");
  EXPECT_EQ(locations(router), (QStringList{"/", "/meeting/abc-defg-hij"})) << "in front: nothing changes";
  // Two pages now cover the meeting. Opening it again must drop both and return to the existing
  // entry, taking the stack from four locations to two, where a plain push would make five.
  router.push("/settings");
  router.push("/dm/bob");
  openMeetingRoom(router, "abc-defg-hij");
  EXPECT_EQ(locations(router), (QStringList{"/", "/meeting/abc-defg-hij"})) << "no second page of one meeting";
  openMeetingRoom(router, "zzz-zzzz-zzz");
  EXPECT_EQ(locations(router), (QStringList{"/", "/meeting/abc-defg-hij", "/meeting/zzz-zzzz-zzz"}));
}

TEST(MeetingEndingTest, CountdownAndNotices) {
  struct Case {
    qint64 leftMs;
    QString clock;  // "" for none
    bool final;
  };
  // 91 s is 1:31 and not yet final, while exactly 90 s is. 3700 s shows as 61:40, so the minutes
  // run past 60 with no hour part. A single millisecond rounds up to 00:01, and zero or less gives
  // no banner.
  const QList<Case> cases = {
      {91'000, "01:31", false}, {90'000, "01:30", true},  {3'700'000, "61:40", false},
      {1, "00:01", true},       {0, "", false},           {-5'000, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leftMs);
    const std::optional<MeetingEndingBanner> banner = meetingEndingBanner(c.leftMs);
    ASSERT_EQ(banner.has_value(), !c.clock.isEmpty());
    if (!banner) continue;
    EXPECT_EQ(banner->clock, c.clock);
    EXPECT_EQ(banner->final, c.final);
  }
  // This function takes seconds where the banner takes milliseconds, yet both must switch to the
  // final form at 90.
  EXPECT_EQ(meetingEndingNoticeKey(91), "meet_ending_soon");
  EXPECT_EQ(meetingEndingNoticeKey(90), "meet_ending_soon_final");
  EXPECT_EQ(meetingEndedNoticeKey("expired"), "meet_ended_expired");
  EXPECT_EQ(meetingEndedNoticeKey("empty"), "meet_ended_empty");
  // A reason without a text of its own falls back to the general notice.
  EXPECT_EQ(meetingEndedNoticeKey("other"), "meet_ended");
}

TEST(MeetingRoomPageTest, TheEndingTickerStopsAtTheDeadlineAndALaterNoticeRestartsIt) {
  VirtualClock clock;
  // Installed before the page is built and cleared after the inner block has destroyed it, so the
  // page's ticker runs on the virtual clock for its whole life.
  Clock::setInstance(&clock);
  {
    VoiceSession voice(nullptr, [](const RoomOptions& o) { return std::make_unique<LoopbackMediaRoom>(o); });
    MeetingRoomPage page(voice, nullptr, nullptr, "abc-defg-hij", "https://w/#/j/abc-defg-hij", "ada");
    const auto ending = [&page](const QString& code, int seconds) {
      page.onGatewayEvent(GwEvent{"MEETING_ENDING", {}, {}, QJsonObject{{"code", code}, {"secondsLeft", seconds}}});
    };
    ending("other-code", 100);
    EXPECT_EQ(page.endingText(), "");
    EXPECT_FALSE(page.endingTickerRunning());

    ending("abc-defg-hij", 2);
    // Only the end of the text is compared, as the words before the clock depend on the language.
    EXPECT_TRUE(page.endingText().endsWith("00:02")) << page.endingText().toStdString();
    EXPECT_TRUE(page.endingFinal());
    EXPECT_TRUE(page.endingTickerRunning());
    clock.advance(1000);
    EXPECT_TRUE(page.endingText().endsWith("00:01"));
    clock.advance(1000);
    EXPECT_EQ(page.endingText(), "");
    EXPECT_FALSE(page.endingTickerRunning()) << "nothing left to count";

    // The previous countdown ended as a final one. 95 s is above the limit of 90, so the final
    // mark must be worked out anew and not carried over.
    ending("abc-defg-hij", 95);
    EXPECT_TRUE(page.endingText().endsWith("01:35"));
    EXPECT_FALSE(page.endingFinal());
    EXPECT_TRUE(page.endingTickerRunning());
    ending("abc-defg-hij", 30);
    EXPECT_TRUE(page.endingText().endsWith("00:30")) << "the deadline moves, one ticker";
  }
  Clock::setInstance(nullptr);
}

// The link dialog holds all it shows: the wrapped description at the height
// its lines need and the buttons inside the window, whatever the language.
TEST(MeetingRoomPageTest, TheLinkDialogHoldsItsTextAndButtonsWhole) {
  for (const char* lang : {"en", "de", "ar"}) {
    SCOPED_TRACE(lang);
    L10n::setLang(QString::fromLatin1(lang));
    VoiceSession voice(nullptr, [](const RoomOptions& o) { return std::make_unique<LoopbackMediaRoom>(o); });
    MeetingRoomPage page(voice, nullptr, nullptr, "abc-defg-hij", "https://w/#/j/abc-defg-hij", "ada");
    page.resize(900, 600);
    page.show();
    page.showShareDialog();
    QDialog* dialog = nullptr;
    // The dialog is a window of its own, so it is looked for among the top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == "meeting_share_dialog" && w->isVisible()) dialog = qobject_cast<QDialog*>(w);
    }
    ASSERT_NE(dialog, nullptr);
    QApplication::processEvents();
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
      if (label->wordWrap()) {
        // For a wrapped label, heightForWidth gives the height its lines take at the present
        // width; anything lower would cut the text.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
      }
    }
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
      // A button's own position is relative to its parent widget, so it is mapped to the dialog
      // before the two rectangles are compared.
      const QRect at(button->mapTo(dialog, QPoint()), button->size());
      EXPECT_TRUE(dialog->rect().contains(at)) << button->objectName().toStdString();
    }
    // Deleted here so that the search in the next language cannot find this dialog.
    delete dialog;
  }
  L10n::setLang(QStringLiteral("en"));
}
