/*
 * Checks the prize wheel over HTTP: what it shows, what a spin pays, how long the next one has to
 * wait, and who is refused. Chance is taken out by replacing the wheel's random source with a
 * fixed value worked out from the current slices, so a test picks the slice it wants. Waiting is
 * done on the virtual clock, or skipped by ending the cooldown directly. Prizes are then looked up
 * in the store's wallet and catalogue, which the wheel pays into.
 */
#include "demo_data.h"
#include "demo_wheel.h"
#include "devservice/demo_client.h"

#include "core/time/clock.h"
#include "support/fake_service.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace tavrune::devservice {

namespace {

class DemoWheelTest : public ::testing::Test {
 protected:
  void SetUp() override { installDemoData(service, DemoAccount{}); }

  // The random value that lands on slice `index` (the middle of its weight).
  double landingOn(int index) {
    const auto& slices = demoWheel(service).slices();
    // A slice out of stock cannot be drawn: it weighs nothing.
    const auto weightOf = [](const auto& s) { return (s.stock && *s.stock <= 0) ? 0.0 : double(s.weight); };
    // With weights 10, 30 and 60 and index 1, before is 10 and total is 100, so the result is (10
    // + 15) / 100 = 0.25, the middle of that slice's range from 0.10 to 0.40. The chosen slice has
    // to be in stock, since an exhausted one has no range to land in.
    double total = 0;
    double before = 0;
    for (int i = 0; i < slices.size(); ++i) {
      total += weightOf(slices[i]);
      if (i < index) before += weightOf(slices[i]);
    }
    return (before + slices[index].weight / 2.0) / total;
  }
  // A slice counts as limited when it has a stock value at all, even one that has dropped to 0.
  // Returns -1 when nothing matches, so check the result before using it as an index.
  int indexOfKind(const char* kind, bool limited) {
    const auto& slices = demoWheel(service).slices();
    for (int i = 0; i < slices.size(); ++i) {
      if (slices[i].kind == QLatin1String(kind) && slices[i].stock.has_value() == limited) return i;
    }
    return -1;
  }

  ScopedVirtualClock clock;
  testing::FakeService service;
  const DemoAccount first;
  const DemoAccount second = secondDemoAccount(first);
};

}  // namespace

TEST_F(DemoWheelTest, EightSlicesOneLimitedAndTheSpinPaysIntoTheStoresWallet) {
  devservice_tests::DemoHttp me(service, first.token);
  const QJsonObject wheel = me.get("/wheel").object();
  const QJsonArray segments = wheel.value("segments").toArray();
  ASSERT_EQ(segments.size(), 8);
  int limited = 0;
  for (const QJsonValue& v : segments) limited += v.toObject().value("limited").toBool() ? 1 : 0;
  EXPECT_EQ(limited, 1);
  EXPECT_EQ(wheel.value("canSpin"), QJsonValue(true));

  const int coins = indexOfKind("coins", false);
  const qint64 amount = demoWheel(service).slices()[coins].amount;
  // The value is worked out first and captured by copy, so the wheel's source is a constant that
  // lands on the coins slice however often it is asked.
  const double r = landingOn(coins);
  demoWheel(service).setRandomSource([r] { return r; });
  const devservice_tests::DemoReply spun = me.post("/wheel/spin", {});
  ASSERT_EQ(spun.status, 200);
  EXPECT_EQ(spun.object().value("index").toInt(), coins);
  EXPECT_EQ(spun.object().value("prize").toObject().value("amount").toInteger(), amount);
  // 500 is the balance a demo account starts with. The reply and the store's wallet are both
  // checked, because the prize must not exist only in the wheel's answer.
  EXPECT_EQ(spun.object().value("balance").toInteger(), 500 + amount);
  EXPECT_EQ(me.get("/cosmetics/wallet").object().value("balance").toInteger(), 500 + amount)
      << "the store's wallet holds the prize";
}

TEST_F(DemoWheelTest, TheCooldownRunsOnTheServiceClockAndTooEarlyAnswers429WithTheWait) {
  devservice_tests::DemoHttp me(service, first.token);
  devservice_tests::DemoHttp friendly(service, second.token);
  // No random source is set, so the prize may be any; this spin only starts the cooldown.
  ASSERT_EQ(me.post("/wheel/spin", {}).status, 200);
  clock->advance(3600 * 1000);
  // One hour, 3,600,000 ms, has passed, so exactly the rest of the cooldown must be reported, both
  // by the wheel and by the refused spin.
  const qint64 left = testing::WheelStandIn::kCooldownMs - 3600 * 1000;
  const QJsonObject wheel = me.get("/wheel").object();
  EXPECT_EQ(wheel.value("canSpin"), QJsonValue(false));
  EXPECT_EQ(wheel.value("nextInMs").toInteger(), left);
  const devservice_tests::DemoReply early = me.post("/wheel/spin", {});
  EXPECT_EQ(early.status, 429);
  EXPECT_EQ(early.object().value("nextInMs").toInteger(), left);
  EXPECT_EQ(friendly.get("/wheel").object().value("canSpin"), QJsonValue(true)) << "each user waits alone";

  // Moves to the very end of the cooldown. The refused spin above must not have restarted it, or
  // the wheel would still be closed here.
  clock->advance(left);
  EXPECT_EQ(me.get("/wheel").object().value("canSpin"), QJsonValue(true));
  EXPECT_EQ(me.post("/wheel/spin", {}).status, 200);
}

TEST_F(DemoWheelTest, TheLimitedBadgeRunsOutAndIsThenNeverDrawn) {
  devservice_tests::DemoHttp me(service, first.token);
  const int limited = indexOfKind("cosmetic", true);
  ASSERT_GE(limited, 0);
  const QString item = demoWheel(service).slices()[limited].itemId;
  const qint64 stock = *demoWheel(service).slices()[limited].stock;
  // Draws the limited slice until its stock is used up. With a stock of 3, the replies would
  // report 2, 1 and 0 left.
  for (qint64 i = 0; i < stock; ++i) {
    const double r = landingOn(limited);
    demoWheel(service).setRandomSource([r] { return r; });
    const devservice_tests::DemoReply spun = me.post("/wheel/spin", {});
    ASSERT_EQ(spun.status, 200);
    ASSERT_EQ(spun.object().value("index").toInt(), limited);
    EXPECT_EQ(spun.object().value("segments").toArray()[limited].toObject().value("stockLeft").toInteger(), stock - 1 - i);
    // Lets the same user spin again at once without moving the clock. It comes after the reply's
    // checks and leaves the stock as the spin left it.
    demoWheel(service).endCooldown(first.username);
  }
  EXPECT_EQ(devservice_tests::demoCatalogItem(me, item).value("owned"), QJsonValue(true)) << "the badge is the user's";
  // The samples reach from 0 to just under 1. An exhausted slice weighs nothing, so its range has
  // shrunk away and its neighbours take up the whole span.
  for (double r : {0.0, 0.25, 0.5, 0.75, 0.9999}) {
    EXPECT_NE(demoWheel(service).sliceFor(r), limited) << r;
  }
}

TEST_F(DemoWheelTest, AFlaggedUserIsRefused) {
  devservice_tests::DemoHttp me(service, first.token);
  ASSERT_EQ(me.post("/wheel/test/flag", {{"flagged", true}}).status, 200);
  EXPECT_EQ(me.get("/wheel").object().value("canSpin"), QJsonValue(false));
  // The refused spin pays nothing and starts no cooldown: the balance is still 500, and the spin
  // after the flag is lifted succeeds with the clock unmoved.
  EXPECT_EQ(me.post("/wheel/spin", {}).status, 403);
  EXPECT_EQ(me.get("/cosmetics/wallet").object().value("balance").toInteger(), 500);
  ASSERT_EQ(me.post("/wheel/test/flag", {{"flagged", false}}).status, 200);
  EXPECT_EQ(me.post("/wheel/spin", {}).status, 200);
  // A client with an empty token is turned away with 401, even for just looking at the wheel.
  EXPECT_EQ(devservice_tests::DemoHttp(service, QString()).get("/wheel").status, 401);
}

}  // namespace tavrune::devservice
