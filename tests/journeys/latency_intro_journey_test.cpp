/*
 * Runs one test body in two processes: the first pass dismisses the latency dialog, checks the
 * stored flag and a return to the home frame, then launches the second pass, which must see no
 * dialog.
 */
#include "journey_client.h"
#include "journey_fixture.h"

#include "core/app_kernel/prefs.h"

#include <gtest/gtest.h>

namespace tavrune::journeys {

namespace {

class LatencyIntroJourney : public Journey {
 protected:
  JourneyClient::Install install() const override { return JourneyClient::Install::Fresh; }
};

}  // namespace

TEST_F(LatencyIntroJourney, TheFirstStartShowsTheLatencyDialogOnceAndNeverAgain) {
  client.signIn();
  if (client.restarted()) {
    // The second start on the same machine: the home frame opens without it.
    client.settleRequests();
    EXPECT_EQ(JourneyClient::find(QStringLiteral("serverPingDialog")), nullptr) << "the dialog came back";
    return;
  }
  QWidget* dialog = JourneyClient::waitFor(QStringLiteral("serverPingDialog"));
  ASSERT_NE(dialog, nullptr) << "the first start showed no latency dialog";
  JourneyClient::click(dialog->findChild<QWidget*>(QStringLiteral("pingGotIt")));
  ASSERT_TRUE(JourneyClient::settle([] { return !JourneyClient::find(QStringLiteral("serverPingDialog")); }));
  // Comparing with a filled optional makes an unset preference fail as well as a stored false.
  EXPECT_EQ(Prefs::getBool(QStringLiteral("seen_ping_intro")), std::optional<bool>(true));
  // Back to the frame in this run: not again.
  JourneyClient::clickOn(QStringLiteral("user_settings"));
  JourneyClient::clickOn(QStringLiteral("settings_back"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("home_frame")), nullptr);
  // Checked any earlier, a null result could just mean the dialog had not opened yet.
  client.settleRequests();
  EXPECT_EQ(JourneyClient::find(QStringLiteral("serverPingDialog")), nullptr) << "the dialog opened twice in one run";

  client.stop();
  // The new process takes the restarted() branch and returns there, so it starts no third one.
  EXPECT_EQ(client.rerunInNewProcess(true), 0) << "the second start";
}

}  // namespace tavrune::journeys
