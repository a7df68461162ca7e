#include "demo_wheel.h"
#include "journey_client.h"
#include "journey_fixture.h"

#include "core/app_kernel/l10n.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tavrune::journeys {

namespace {

class WheelJourney : public SignedInJourney {};

}  // namespace

// From the hub's tile to the wheel: one spin lands on the prize the stand-in
// drew, the card names it with the new balance, and the store shows the
// coins.
TEST_F(WheelJourney, SpinTheWheelFromTheHubAndSeeThePrizeInTheStore) {
  testing::WheelStandIn& wheel = devservice::demoWheel(client.service());
  int fifty = -1;
  double before = 0;
  double total = 0;
  for (int i = 0; i < wheel.slices().size(); ++i) {
    const auto& s = wheel.slices()[i];
    if (s.kind == QLatin1String("coins") && s.amount == 50) fifty = i;
    if (fifty < 0) before += s.weight;
    total += s.weight;
  }
  ASSERT_GE(fifty, 0);
  const double r = (before + wheel.slices()[fifty].weight / 2.0) / total;
  wheel.setRandomSource([r] { return r; });

  JourneyClient::clickOn(QStringLiteral("bar_hub_title"));
  JourneyClient::clickOn(QStringLiteral("hub_tile_wheel_title"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("wheel_area")), nullptr);
  JourneyClient::clickOn(QStringLiteral("wheel_spin"));
  ASSERT_TRUE(client.settleReceived("POST", "/wheel/spin"));
  // The wheel turns for 4.6 s before it shows what it landed on.
  auto* detail = JourneyClient::waitFor<QLabel>(QStringLiteral("wheel_reveal_detail"), 15000);
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->text(), L10n::t(QStringLiteral("wheel_coins_won")).replace(QStringLiteral("{n}"), QStringLiteral("50")) +
                                QStringLiteral("  ·  ") + L10n::t(QStringLiteral("wheel_balance")) +
                                QStringLiteral(": 550 🪙"));
  EXPECT_NE(JourneyClient::find(QStringLiteral("daily_countdown")), nullptr) << "the next spin waits";
  client.shot(QStringLiteral("wheel_won"));

  JourneyClient::clickOn(QStringLiteral("page_back"));
  JourneyClient::clickOn(QStringLiteral("page_back"));
  JourneyClient::clickOn(QStringLiteral("bar_store_title"));
  EXPECT_TRUE(JourneyClient::settle([] {
    auto* balance = JourneyClient::find<QLabel>(QStringLiteral("store_balance"));
    return balance && balance->text() == QLatin1String("550");
  })) << "the prize is in the store's wallet";
}

}  // namespace tavrune::journeys
