// The first start on a new machine against a new stand-in, as scripts/run
// brings a user there: signed in, the user's own row in the guild's member
// pane stands under "online", as the user bar says.
#include "journey_client.h"
#include "journey_fixture.h"

#include "core/app_kernel/app_settings.h"

#include <gtest/gtest.h>

namespace tavrune::journeys {

namespace {

class OwnPresenceJourney : public Journey {
 protected:
  JourneyClient::Install install() const override { return JourneyClient::Install::Fresh; }
};

}  // namespace

TEST_F(OwnPresenceJourney, TheSignedInUserIsListedOnlineInTheMemberPane) {
  if (stopped()) return;
  client.signIn();
  if (QWidget* dialog = JourneyClient::waitFor(QStringLiteral("serverPingDialog"))) {
    JourneyClient::click(dialog->findChild<QWidget*>(QStringLiteral("pingGotIt")));
  }
  JourneyClient::clickOn(QStringLiteral("rail_guild_g-demo"));
  const QString me = client.account().username;
  QWidget* row = JourneyClient::waitFor(QStringLiteral("member_row_") + me);
  ASSERT_NE(row, nullptr) << "the own row is not in the member pane";
  client.settleRequests();
  EXPECT_EQ(AppSettings::presence, QStringLiteral("online"));
  // Under the online heading, above the offline one (the rows of both sit
  // in one column).
  const auto heading = [](const char* key) { return JourneyClient::find(QStringLiteral("members_header_") + QLatin1String(key)); };
  EXPECT_TRUE(JourneyClient::settle([&] {
    row = JourneyClient::find(QStringLiteral("member_row_") + me);
    QWidget* online = heading("online");
    QWidget* offline = heading("offline");
    return row && online && online->y() < row->y() && (!offline || row->y() < offline->y());
  })) << "the own row is not under the online heading";
}

}  // namespace tavrune::journeys
