#include "journeys/journey_fixture.h"

#include "core/app_kernel/l10n.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

using tavrune::journeys::JourneyClient;

// Someone without an account clicks the daily word's shared link: the
// program starts on the puzzle, not on the sign-in page, and plays it as a
// guest, sending nothing to the service.
class DailyWordLinkJourney : public tavrune::journeys::Journey {
 protected:
  QString launchLink() const override { return QStringLiteral("https://tavrune.app/gunluk"); }
};

TEST_F(DailyWordLinkJourney, TheLinkOpensThePuzzleSignedOutAndAGuestPlaysIt) {
  if (stopped()) return;
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("dw_grid"), 15000), nullptr) << "the link did not open the daily word";
  EXPECT_EQ(JourneyClient::find(QStringLiteral("login_page")), nullptr);
  auto* field = JourneyClient::waitFor<QLineEdit>(QStringLiteral("dw_field"));
  ASSERT_NE(field, nullptr);
  JourneyClient::type(field, QStringLiteral("apple"));
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_TRUE(JourneyClient::settle([&] {
    auto* typed = JourneyClient::find<QLineEdit>(QStringLiteral("dw_field"));
    return !typed || typed->text().isEmpty();
  })) << "the guess was not taken";
  client.settleRequests();
  EXPECT_EQ(client.received("POST", "/word/daily"), 0) << "a guest's day stays on the device";
  client.shot(QStringLiteral("journey_daily_word_guest_link"));
}

// A meeting's link opens the guest meeting page; a code the service does
// not know says so there.
class MeetingLinkJourney : public tavrune::journeys::Journey {
 protected:
  QString launchLink() const override { return QStringLiteral("https://tavrune.app/#/j/NO-SUCH-MEET"); }
};

TEST_F(MeetingLinkJourney, TheLinkOpensTheGuestMeetingPageSignedOut) {
  if (stopped()) return;
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("guest_meeting_page"), 15000), nullptr)
      << "the link did not open the guest meeting page";
  ASSERT_TRUE(client.settleReceived("GET", "/meetings/NO-SUCH-MEET"));
  EXPECT_FALSE(client.service().last("GET", "/meetings/NO-SUCH-MEET")->hasHeader("authorization"));
  ASSERT_TRUE(JourneyClient::settle([] {
    auto* message = JourneyClient::find<QLabel>(QStringLiteral("guest_meeting_message_text"));
    return message && message->isVisible() && message->text() == tavrune::L10n::t(QStringLiteral("meet_not_found"));
  })) << "an unknown meeting does not say so";
  client.shot(QStringLiteral("journey_meeting_guest_link"));
}

}  // namespace
