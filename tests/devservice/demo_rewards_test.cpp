#include "demo_data.h"
#include "devservice/demo_client.h"

#include "core/time/clock.h"
#include "support/fake_service.h"

#include <QJsonArray>
#include <QUrl>

#include <gtest/gtest.h>

namespace tavrune::devservice {

namespace {

class DemoRewardsTest : public ::testing::Test {
 protected:
  // Set in the constructor so the virtual clock already rules when SetUp installs the demo data,
  // and cleared in the destructor before the clock member dies.
  DemoRewardsTest() { Clock::setInstance(&clock); }
  ~DemoRewardsTest() override { Clock::setInstance(nullptr); }
  void SetUp() override { installDemoData(service, DemoAccount{}); }

  // The path and query of an address the service answered on its own host.
  static QString localPath(const QString& url) {
    // Drops the scheme, host and port: an address ending in "/a/b?x=1" gives "/a/b?x=1", and
    // without a query no question mark is left at the end.
    const QUrl u(url);
    return u.path() + (u.hasQuery() ? "?" + u.query() : QString());
  }

  VirtualClock clock{1'790'000'000'000};
  testing::FakeService service;
  const DemoAccount first;
  const DemoAccount second = secondDemoAccount(first);
};

}  // namespace

// A test payment sets premium on "/me" and pushes PREMIUM_UPDATE; the refund
// is taken inside its 48 hours and refused after.
TEST_F(DemoRewardsTest, APaymentMakesPremiumAndARefundEndsItInsideTheWindow) {
  devservice_tests::DemoHttp me(service, first.token);
  devservice_tests::DemoGatewayClient gateway(service, first.token);
  ASSERT_EQ(me.get("/me").object().value("premium"), QJsonValue(false));
  EXPECT_EQ(me.get("/billing/pricing").object().value("salesOpen"), QJsonValue(true));
  EXPECT_EQ(me.post("/billing/checkout?cycle=year", {}).status, 400) << "no consent";
  // The same request as before plus the consent, so the 400 above is due to the missing consent
  // alone.
  const devservice_tests::DemoReply checkout = me.post("/billing/checkout?cycle=year&consent=1", {});
  ASSERT_EQ(checkout.status, 200);
  const QString url = checkout.object().value("url").toString();
  ASSERT_TRUE(url.startsWith(service.baseUrl()));
  // get() is given the path and the query apart: section('?', 0, 0) is what stands before the
  // question mark, and the query is parsed on its own.
  EXPECT_EQ(me.get(localPath(url).section('?', 0, 0), QUrlQuery(QUrl(url).query())).status, 200);
  // Paying uses the checkout page's own query under another path, so the payment stays tied to
  // this checkout.
  const QString pay = localPath(url).replace("/billing/test/checkout", "/billing/test/pay");
  EXPECT_EQ(me.get(pay.section('?', 0, 0), QUrlQuery(pay.section('?', 1))).status, 200);
  EXPECT_EQ(me.get("/me").object().value("premium"), QJsonValue(true));
  EXPECT_TRUE(gateway.waitFor("PREMIUM_UPDATE"));
  EXPECT_EQ(me.get("/billing/refund-eligibility").object().value("refundable"), QJsonValue(true));

  // One hour past the 48 of the refund window.
  clock.advance(49LL * 3600 * 1000);
  EXPECT_EQ(me.get("/billing/refund-eligibility").object().value("refundable"), QJsonValue(false));
  EXPECT_EQ(me.post("/billing/refund", {}).status, 403);
  // The refused refund must leave premium as it was; it is ended by the portal's cancel below.
  EXPECT_EQ(me.get("/me").object().value("premium"), QJsonValue(true));

  // The portal's cancel ends premium.
  const devservice_tests::DemoReply portal = me.post("/billing/portal", {});
  ASSERT_EQ(portal.status, 200);
  const QString cancel = localPath(portal.object().value("url").toString()).replace("/billing/test/portal", "/billing/test/portal/cancel");
  EXPECT_EQ(me.get(cancel.section('?', 0, 0), QUrlQuery(cancel.section('?', 1))).status, 200);
  EXPECT_EQ(me.get("/me").object().value("premium"), QJsonValue(false));
}

TEST_F(DemoRewardsTest, ARefundInsideTheWindowEndsPremiumAndClosedSalesAnswer503) {
  devservice_tests::DemoHttp me(service, first.token);
  const QString url = me.post("/billing/checkout?cycle=month&consent=1", {}).object().value("url").toString();
  const QString pay = localPath(url).replace("/billing/test/checkout", "/billing/test/pay");
  ASSERT_EQ(me.get(pay.section('?', 0, 0), QUrlQuery(pay.section('?', 1))).status, 200);
  // One hour after the payment, well inside the window.
  clock.advance(3600 * 1000);
  EXPECT_EQ(me.post("/billing/refund", {}).status, 200);
  EXPECT_EQ(me.get("/me").object().value("premium"), QJsonValue(false));
  // The first refund used up the payment, so a repeat is refused even though the window is still
  // open.
  EXPECT_EQ(me.post("/billing/refund", {}).status, 403) << "nothing left to refund";

  me.post("/billing/test/mode", {{"salesOpen", false}});
  EXPECT_EQ(me.get("/billing/pricing").object().value("salesOpen"), QJsonValue(false));
  // The consent is given here, so the 503 comes from the closed sales and not from a faulty
  // request.
  EXPECT_EQ(me.post("/billing/checkout?cycle=month&consent=1", {}).status, 503);
}

// One result per account and day; the streak follows the days in a row.
TEST_F(DemoRewardsTest, TheDailyWordTakesOneResultPerAccountAndDay) {
  devservice_tests::DemoHttp ann(service, first.token);
  devservice_tests::DemoHttp bob(service, second.token);
  const QJsonObject open = ann.get("/word/daily").object();
  EXPECT_EQ(open.value("played"), QJsonValue(false));
  // The day is taken from the service's virtual clock, not from the machine's, so the date matches
  // on whatever day the test runs.
  EXPECT_EQ(open.value("date").toString(), clock.now().date().toString(Qt::ISODate));
  EXPECT_EQ(ann.post("/word/daily", {{"guesses", 3}, {"solved", true}}).object().value("streak"), QJsonValue(1));
  EXPECT_EQ(ann.post("/word/daily", {{"guesses", 4}, {"solved", true}}).status, 409);
  const QJsonObject played = ann.get("/word/daily").object();
  EXPECT_EQ(played.value("played"), QJsonValue(true));
  // Still 3: the refused second result with 4 guesses did not overwrite the first.
  EXPECT_EQ(played.value("guesses"), QJsonValue(3));
  EXPECT_EQ(bob.get("/word/daily").object().value("played"), QJsonValue(false)) << "another account's day is its own";
  // Seven guesses are out of range, even for an unsolved word; six are accepted further down.
  EXPECT_EQ(bob.post("/word/daily", {{"guesses", 7}, {"solved", false}}).status, 400);

  clock.advance(24LL * 3600 * 1000);
  // The day before was played and today can still be, so the run is not broken yet.
  EXPECT_EQ(ann.get("/word/daily").object().value("streak"), QJsonValue(1)) << "today still open";
  // An unsolved word carries the streak on as well: it counts days played, not words solved.
  EXPECT_EQ(ann.post("/word/daily", {{"guesses", 6}, {"solved", false}}).object().value("streak"), QJsonValue(2));
  // Two days on, a whole day lies between without a result, so the run of 2 is lost and reads 0.
  clock.advance(48LL * 3600 * 1000);
  EXPECT_EQ(ann.get("/word/daily").object().value("streak"), QJsonValue(0));
}

// Claims are refused for the own code, an unknown one, a second one and an
// account past its window; a taken one counts for the code's owner.
TEST_F(DemoRewardsTest, AReferralCodeIsClaimedOncePerAccount) {
  devservice_tests::DemoHttp ann(service, first.token);
  devservice_tests::DemoHttp bob(service, second.token);
  const QJsonObject mine = ann.get("/referrals/me").object();
  const QString code = mine.value("code").toString();
  EXPECT_EQ(mine.value("paidCount"), QJsonValue(7));
  // The demo data may already hold referrals, so the count is checked as one more than at the
  // start.
  const int referred = mine.value("referred").toInt();
  // One sold-out tier among the list is enough; which one it is does not matter here.
  bool soldOut = false;
  for (const QJsonValue& t : mine.value("tiers").toArray()) soldOut = soldOut || t.toObject().value("soldOut").toBool();
  EXPECT_TRUE(soldOut);
  EXPECT_EQ(ann.post("/referrals/claim", {{"code", code}}).status, 400);
  EXPECT_EQ(bob.post("/referrals/claim", {{"code", "NOBODY-INVITE"}}).status, 404);
  const devservice_tests::DemoReply taken = bob.post("/referrals/claim", {{"code", code}});
  EXPECT_EQ(taken.status, 200);
  EXPECT_EQ(taken.object().value("bonus"), QJsonValue(100));
  EXPECT_EQ(ann.get("/referrals/me").object().value("referred"), QJsonValue(referred + 1));
  // The code is still valid, so the 409 is about bob, who has already claimed one.
  EXPECT_EQ(bob.post("/referrals/claim", {{"code", code}}).status, 409);
  // Fifteen days put the account past its claim window. Ann's earlier try was refused and bob's
  // code is a real one, so the window is what gives the 403.
  clock.advance(15LL * 24 * 3600 * 1000);
  EXPECT_EQ(ann.post("/referrals/claim", {{"code", bob.get("/referrals/me").object().value("code").toString()}}).status, 403);
}

// The yearly summary is worked out at each read from what the account did:
// its age on the service's clock, its guilds, the coins granted to it, its
// longest run of daily claims and the friends its code brought in.
TEST_F(DemoRewardsTest, TheYearlySummaryFollowsTheAccountsActivity) {
  devservice_tests::DemoHttp ann(service, first.token);
  devservice_tests::DemoHttp bob(service, second.token);
  const QJsonObject before = bob.get("/wrapped").object();
  const int servers = before.value("servers").toInt();
  // The server count is put in from the reply itself, so this pins the other four values and that
  // there are no further keys; the count is checked on the next line.
  EXPECT_EQ(before, (QJsonObject{{"memberSinceDays", 0}, {"servers", servers}, {"coinsEarned", 0}, {"streak", 0}, {"referred", 0}}));
  EXPECT_GE(servers, 1) << "the second account is in the demo guild";

  ASSERT_EQ(bob.post("/cosmetics/daily", {}).status, 200);
  // 25 hours lead from 14:13:20 to 15:13:20 on the next day, so the second claim continues the
  // run.
  clock.advance(25LL * 3600 * 1000);
  ASSERT_EQ(bob.post("/cosmetics/daily", {}).status, 200);
  // Three days on, two days have gone by without a claim, so the next one is paid as a first day
  // again.
  clock.advance(72LL * 3600 * 1000);
  ASSERT_EQ(bob.post("/cosmetics/daily", {}).status, 200) << "a missed day starts the run again";
  ASSERT_EQ(bob.post("/guilds/create", {{"name", "Bob's"}}).status, 200);
  const QString annCode = ann.get("/referrals/me").object().value("code").toString();
  const int annReferred = ann.get("/wrapped").object().value("referred").toInt();
  ASSERT_EQ(bob.post("/referrals/claim", {{"code", annCode}}).status, 200);

  const QJsonObject after = bob.get("/wrapped").object();
  // 25 and 72 hours are 97, and 97 / 24 is a little over 4; whole days are counted.
  EXPECT_EQ(after.value("memberSinceDays"), QJsonValue(4)) << "97 hours";
  EXPECT_EQ(after.value("servers"), QJsonValue(servers + 1));
  // 50 for the first day, 60 for the second in a row, 50 after the break and 100 for the referral
  // make 260.
  EXPECT_EQ(after.value("coinsEarned"), QJsonValue(50 + 60 + 50 + 100)) << "three daily claims and the welcome bonus";
  // The claims form a run of two and then a run of one, and the longer is kept.
  EXPECT_EQ(after.value("streak"), QJsonValue(2)) << "the longest run, not the current one";
  EXPECT_EQ(ann.get("/wrapped").object().value("referred"), QJsonValue(annReferred + 1));
  EXPECT_EQ(ann.get("/wrapped").object().value("coinsEarned"), QJsonValue(250)) << "the referrer's reward";
  // The account starts with 500 coins, which the wallet holds but the summary leaves out: 760 here
  // against 260 earned.
  EXPECT_EQ(bob.get("/cosmetics/wallet").object().value("balance"), QJsonValue(500 + 260)) << "the wallet got the same coins";
}

}  // namespace tavrune::devservice
