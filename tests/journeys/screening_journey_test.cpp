// Member screening between two accounts on the stand-in's real wire: the
// owner, signed in elsewhere, turns screening on; this member's open channel
// locks its composer, a tap on the guild's rail button asks for the rules,
// and the agreement opens the composer again.
#include "journeys/journey_fixture.h"

#include "devservice/demo_client.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace {

using tavrune::devservice::DemoAccount;
using tavrune::devservice::secondDemoAccount;
using tavrune::devservice_tests::DemoHttp;
using tavrune::journeys::JourneyClient;

class ScreeningJourney : public tavrune::journeys::SignedInJourney {
 protected:
  // A member of the demo guild; its owner is the demo account.
  DemoAccount signedInAs() const override { return secondDemoAccount(client.account()); }
  DemoHttp owner() { return DemoHttp(client.service(), client.account().token); }
};

}  // namespace

TEST_F(ScreeningJourney, TheOwnersScreeningLocksTheMemberUntilTheyAgreeOnTheirRailTap) {
  if (stopped()) return;
  openChannel(QStringLiteral("g-demo"), QStringLiteral("c-general"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("composerField")), nullptr) << "the composer is not open to begin with";

  DemoHttp writer = owner();
  ASSERT_EQ(writer.post(QStringLiteral("/guilds/rules"),
                        QJsonObject{{"guild", "g-demo"}, {"rules", "Be kind.\nNo spam."}, {"screeningEnabled", true}})
                .status,
            204);
  auto* lock = JourneyClient::waitFor<QLabel>(QStringLiteral("lockNotice"));
  ASSERT_NE(lock, nullptr) << "the member's composer did not lock";

  JourneyClient::clickOn(QStringLiteral("rail_guild_g-demo"));
  auto* prompt = JourneyClient::waitFor<QDialog>(QStringLiteral("screening_prompt"));
  ASSERT_NE(prompt, nullptr) << "the rail tap did not ask for the rules";
  EXPECT_EQ(prompt->findChild<QLabel*>(QStringLiteral("screening_rules"))->text(), QStringLiteral("Be kind.\nNo spam."));
  JourneyClient::click(prompt->findChild<QPushButton*>(QStringLiteral("screening_ok")));
  ASSERT_TRUE(client.settleReceived(QStringLiteral("POST"), QStringLiteral("/guilds/screening/accept")));
  EXPECT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("lockNotice")) == nullptr; }))
      << "the composer stayed locked after the agreement";
}
