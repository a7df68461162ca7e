#include "journeys/journey_fixture.h"

#include "devservice/demo_client.h"

#include <QJsonObject>

namespace {

using tavrune::devservice::secondDemoAccount;
using tavrune::devservice_tests::DemoHttp;
using tavrune::journeys::JourneyClient;

// The program started from a friend's invitation link, as the operating
// system hands a clicked link over.
class ReferralLinkJourney : public tavrune::journeys::SignedInJourney {
 protected:
  QString launchLink() const override { return QStringLiteral("https://tavrune.app/?ref=DEMO2-INVITE"); }
};

// The link's code is claimed once the home frame is up after sign-in; the
// friend's count follows, and the next sign-in on the same run sends no
// second claim.
TEST_F(ReferralLinkJourney, TheLinksCodeIsClaimedOnceAfterSignInAndNotAtTheNext) {
  if (stopped()) return;
  ASSERT_TRUE(client.settleReceived("POST", "/referrals/claim")) << "the launch link's code was never claimed";
  const std::optional<tavrune::testing::RecordedRequest> claim = client.service().last("POST", "/referrals/claim");
  ASSERT_TRUE(claim);
  EXPECT_EQ(claim->jsonObject(), (QJsonObject{{"code", "DEMO2-INVITE"}}));
  ASSERT_TRUE(client.settleReceived("GET", "/referrals/me")) << "a taken claim reads the referral info again";
  DemoHttp friendAccount(client.service(), secondDemoAccount(client.account()).token);
  EXPECT_EQ(friendAccount.get(QStringLiteral("/referrals/me")).object().value("referred"), QJsonValue(1));

  JourneyClient::clickOn(QStringLiteral("switch_account"));
  JourneyClient::clickOn(QStringLiteral("confirmOk"));
  client.signIn();
  if (HasFatalFailure()) return;
  client.settleRequests();
  EXPECT_EQ(client.received("POST", "/referrals/claim"), 1) << "the code is cleared once the service answered";
}

}  // namespace
