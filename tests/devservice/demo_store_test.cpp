/*
 * Checks the cosmetics store over HTTP: what the catalogue offers, how buying and equipping change
 * the wallet and the public profile, and when the daily reward can be claimed. Each test installs
 * the demo data into a fresh service, then reads back through later requests what an earlier
 * request changed. A second account looks at the same service to separate what is private, such as
 * ownership, from what others see, such as worn items. Time passes only when a test advances the
 * virtual clock.
 */
#include "demo_data.h"
#include "devservice/demo_client.h"

#include "core/time/clock.h"
#include "support/fake_service.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace tavrune::devservice {

namespace {

class DemoStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { installDemoData(service, DemoAccount{}); }

  static QJsonObject item(devservice_tests::DemoHttp& http, const QString& id) {
    return devservice_tests::demoCatalogItem(http, id);
  }

  // Members are built in this order and destroyed in reverse, so the virtual clock is in place
  // before the service starts and outlives it. second is derived from first and has to follow it.
  ScopedVirtualClock clock;
  testing::FakeService service;
  const DemoAccount first;
  const DemoAccount second = secondDemoAccount(first);
};

}  // namespace

TEST_F(DemoStoreTest, TheCatalogueCoversEveryCategoryWithSomePremiumItems) {
  devservice_tests::DemoHttp me(service, first.token);
  const QJsonArray items = me.get("/cosmetics/catalog").object().value("items").toArray();
  QSet<QString> categories;
  int premium = 0;
  for (const QJsonValue& v : items) {
    categories.insert(v.toObject().value("category").toString());
    premium += v.toObject().value("premiumOnly").toBool() ? 1 : 0;
  }
  // Comparing whole sets fails on a missing category and also on an unexpected new one, so adding
  // a category to the store means extending this list.
  EXPECT_EQ(categories, QSet<QString>({"namecolor", "nameplate", "frame", "banner", "badge"}));
  EXPECT_GT(premium, 0);
}

TEST_F(DemoStoreTest, BuyingAndEquippingShowInTheNextReadsOfEveryone) {
  devservice_tests::DemoHttp me(service, first.token);
  devservice_tests::DemoHttp other(service, second.token);
  // The balance is read, not assumed, and the later checks compare against start minus the
  // catalogue price, so a changed price or starting sum does not break them.
  const qint64 start = me.get("/cosmetics/wallet").object().value("balance").toInteger();

  // This has to come before the purchase: the same request answers 200 once nc-rose is owned.
  EXPECT_EQ(me.post("/cosmetics/equip", {{"category", "namecolor"}, {"item_id", "nc-rose"}}).status, 403);
  const devservice_tests::DemoReply bought = me.post("/cosmetics/buy", {{"item_id", "nc-rose"}});
  ASSERT_EQ(bought.status, 200);
  const qint64 price = item(me, "nc-rose").value("price").toInteger();
  EXPECT_EQ(bought.object().value("balance").toInteger(), start - price);
  EXPECT_EQ(me.get("/cosmetics/wallet").object().value("balance").toInteger(), start - price);
  EXPECT_TRUE(item(me, "nc-rose").value("owned").toBool());
  EXPECT_FALSE(item(other, "nc-rose").value("owned").toBool()) << "one wallet per account";
  // Buying an owned item and buying a premium-only one both answer 409, so the status alone does
  // not tell the two refusals apart.
  EXPECT_EQ(me.post("/cosmetics/buy", {{"item_id", "nc-rose"}}).status, 409);
  EXPECT_EQ(me.post("/cosmetics/buy", {{"item_id", "nc-gold"}}).status, 409) << "premium only";

  const devservice_tests::DemoReply worn = me.post("/cosmetics/equip", {{"category", "namecolor"}, {"item_id", "nc-rose"}});
  ASSERT_EQ(worn.status, 200);
  EXPECT_EQ(worn.object().value("equipped").toObject().value("namecolor"), "nc-rose");
  // The upper-cased name shows that the profile lookup ignores case. Where the equip reply holds
  // just the item's id, the profile holds an object whose data carries the colour to draw.
  const QJsonObject seen = other.get("/cosmetics/profile", QUrlQuery{{"user", first.username.toUpper()}}).object();
  EXPECT_EQ(seen.value("equipped").toObject().value("namecolor").toObject().value("data").toObject().value("color"),
            "#E05780");
  EXPECT_TRUE(item(me, "nc-rose").value("equipped").toBool());

  // An empty item_id takes off whatever the category wears. namecolor was the only category in
  // use, so the whole equipped object becomes empty.
  ASSERT_EQ(me.post("/cosmetics/equip", {{"category", "namecolor"}, {"item_id", ""}}).status, 200);
  EXPECT_TRUE(other.get("/cosmetics/profile", QUrlQuery{{"user", first.username}}).object().value("equipped").toObject().isEmpty());

  int refused = 0;
  // Each purchase that succeeds lowers the balance for the next one. Only 402 is counted, and one
  // is enough, so the test does not depend on which item is the first that cannot be paid for.
  for (const char* id : {"np-dusk", "fr-sunset", "bn-ocean", "np-forest", "fr-silver", "nc-amber", "nc-teal"}) {
    refused += me.post("/cosmetics/buy", {{"item_id", id}}).status == 402 ? 1 : 0;
  }
  EXPECT_GT(refused, 0) << "coins run out";
  EXPECT_GE(me.get("/cosmetics/wallet").object().value("balance").toInteger(), 0);
}

TEST_F(DemoStoreTest, TheDailyRewardComesBackEvery24Hours) {
  devservice_tests::DemoHttp me(service, first.token);
  EXPECT_TRUE(me.get("/cosmetics/wallet").object().value("can_claim_daily").toBool());
  const devservice_tests::DemoReply claimed = me.post("/cosmetics/daily", {});
  ASSERT_EQ(claimed.status, 200);
  EXPECT_EQ(claimed.object().value("streak").toInt(), 1);
  const QJsonObject after = me.get("/cosmetics/wallet").object();
  EXPECT_FALSE(after.value("can_claim_daily").toBool());
  // The wallet has to repeat the balance and next claim time that the claim itself returned.
  EXPECT_EQ(after.value("balance"), claimed.object().value("balance"));
  EXPECT_EQ(after.value("next_daily_at"), claimed.object().value("next_daily_at"));
  EXPECT_EQ(me.post("/cosmetics/daily", {}).status, 429);

  // Exactly 24 hours, 86,400,000 ms, so the claim has to open at the boundary itself and not a
  // moment after it. Claiming right then continues the streak from 1 to 2.
  clock->advance(24LL * 3600 * 1000);
  EXPECT_TRUE(me.get("/cosmetics/wallet").object().value("can_claim_daily").toBool());
  EXPECT_EQ(me.post("/cosmetics/daily", {}).object().value("streak").toInt(), 2);
}

}  // namespace tavrune::devservice
