/*
 * Runs a signed-in client through the two ways into the summary page: the bar's entry and the last
 * campaign banner. Both tests wait for the service to receive the request for the summary and then
 * poll the page through figures(), since the labels may fill in after the request arrives. The
 * first test opens the page twice with a daily claim in between, so its expected values depend on
 * that order, and it ends by reading the shared text back from the clipboard.
 */
#include "journeys/journey_fixture.h"

#include "core/app_kernel/l10n.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>

namespace {

using tavrune::L10n;
using tavrune::journeys::JourneyClient;

class WrappedJourney : public tavrune::journeys::SignedInJourney {
 protected:
  // The five figures the card shows, in its order.
  static QStringList figures() {
    // An absent page gives an empty list rather than a failure, so callers can poll for a size of
    // 5 while the page is still opening. Hidden labels are left out, which keeps a label not yet
    // on show from being counted.
    QStringList values;
    QWidget* page = JourneyClient::find(QStringLiteral("wrapped_page"));
    if (!page) return values;
    for (auto* l : page->findChildren<QLabel*>(QStringLiteral("wrapped_value"))) {
      if (l->isVisible()) values << l->text();
    }
    return values;
  }
};

// The bar's summary shows the service's figures; a daily reward claimed in
// between shows at the next opening, which asks the service again.
TEST_F(WrappedJourney, TheSummaryOpensFromTheBarAndFollowsTheDailyReward) {
  if (stopped()) return;
  JourneyClient::clickOn(QStringLiteral("bar_wrapped_title"));
  ASSERT_TRUE(client.settleReceived("GET", "/wrapped"));
  ASSERT_TRUE(JourneyClient::settle([] { return figures().size() == 5; })) << "no summary card";
  const QStringList before = figures();
  EXPECT_EQ(before.at(2), QStringLiteral("0")) << "no coins granted yet";
  EXPECT_EQ(before.at(3), QStringLiteral("0"));
  client.shot(QStringLiteral("journey_wrapped"));
  JourneyClient::clickOn(QStringLiteral("app_bar_back"));

  JourneyClient::clickOn(QStringLiteral("daily_reward_claim"));
  ASSERT_TRUE(client.settleReceived("POST", "/cosmetics/daily"));
  JourneyClient::clickOn(QStringLiteral("bar_wrapped_title"));
  // The first opening already sent one such request, so the count of 2 makes this wait for the
  // second opening's own.
  ASSERT_TRUE(client.settleReceived("GET", "/wrapped", 2));
  ASSERT_TRUE(JourneyClient::settle([&] {
    // The size is checked first because at() needs a valid index. The claim moves figure 2 from 0
    // to 50 and figure 3 from 0 to 1.
    const QStringList now = figures();
    return now.size() == 5 && now.at(2) == QLatin1String("50") && now.at(3) == QLatin1String("1");
  })) << "the claim is not in the summary: " << figures().join(' ').toStdString();

  JourneyClient::clickOn(QStringLiteral("wrapped_share"));
  ASSERT_TRUE(JourneyClient::settle([] {
    auto* snack = JourneyClient::find<QLabel>(QStringLiteral("snackText"));
    return snack && snack->text() == L10n::t(QStringLiteral("wrapped_copied"));
  }));
  const QStringList lines = QApplication::clipboard()->text().split('\n');
  ASSERT_EQ(lines.size(), 6);
  EXPECT_TRUE(lines.at(3).contains(QStringLiteral(" 50 ")));
}

// Dismissing the two earlier announcements brings the summary's banner up,
// and a tap on it opens the summary.
TEST_F(WrappedJourney, TheLastCampaignBannerLeadsToTheSummary) {
  if (stopped()) return;
  const auto bannerTitle = [] {
    auto* title = JourneyClient::find<QLabel>(QStringLiteral("campaign_title"));
    return title ? title->text() : QString();
  };
  // Each title is awaited before its dismissal, so a click cannot land on the banner that is still
  // leaving.
  for (const char* title : {"Winter sale", "Season two is coming"}) {
    ASSERT_TRUE(JourneyClient::settle([&] { return bannerTitle() == QLatin1String(title); })) << bannerTitle().toStdString();
    JourneyClient::clickOn(QStringLiteral("campaign_dismiss"));
  }
  ASSERT_TRUE(JourneyClient::settle([&] { return bannerTitle() == QLatin1String("Your year in review"); }));
  JourneyClient::clickOn(QStringLiteral("campaign_box"));
  ASSERT_TRUE(client.settleReceived("GET", "/wrapped"));
  EXPECT_TRUE(JourneyClient::settle([] { return figures().size() == 5; })) << "the banner did not open the summary";
}

}  // namespace
