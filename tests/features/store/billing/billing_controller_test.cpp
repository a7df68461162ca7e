#include "features/store/billing/billing_providers.h"
#include "features/store/billing/domain/entities/premium_offer.h"
#include "features/store/billing/presentation/controllers/billing_controller.h"

#include "core/app_kernel/l10n.h"
#include "features/community/channels/guild_admin_test_env.h"

#include <QJsonArray>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class BillingControllerTest : public GuildAdminEnv {
 protected:
  std::shared_ptr<BillingController> billing() { return read(billingControllerProvider); }
};

QString anError(int status) { return L10n::t("an_error") + QStringLiteral(" (%1).").arg(status); }

}  // namespace

TEST(PremiumPricingTest, ReadsThePricesAsSentAndSalesOpenUnlessFalse) {
  struct Case {
    const char* name;
    QJsonObject reply;
    PremiumPricing want;
  };
  const QList<Case> cases{
      {"texts", {{"monthly", "€4.99"}, {"annual", "€49.90"}, {"salesOpen", true}}, {"€4.99", "€49.90", true}},
      {"a number, no yearly plan", {{"monthly", 5}, {"salesOpen", true}}, {"5", "", true}},
      {"the older key", {{"amount", "3 €"}}, {"3 €", "", true}},
      {"monthly wins over amount", {{"monthly", "4"}, {"amount", "3"}}, {"4", "", true}},
      {"closed", {{"monthly", "4"}, {"salesOpen", false}}, {"4", "", false}},
      {"a non-flag is open", {{"salesOpen", "false"}}, {"", "", true}},
      {"nothing", {}, {"", "", true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PremiumPricing::fromJson(c.reply), c.want);
  }
}

TEST(PremiumPricingTest, EligibilityDefaultsToNotRefundableWithinFortyEightHours) {
  EXPECT_EQ(RefundEligibility::fromJson({{"error", "boom"}}), (RefundEligibility{false, 48}));
  EXPECT_EQ(RefundEligibility::fromJson({{"refundable", true}, {"windowHours", 71.9}}), (RefundEligibility{true, 71}));
  EXPECT_EQ(RefundEligibility::fromJson({{"refundable", "true"}}), (RefundEligibility{false, 48}));
}

TEST(PremiumPricingTest, EachCheckoutAndRefundStatusHasItsOutcome) {
  struct Case {
    const char* name;
    PostJsonResult reply;
    BillingOutcome checkout;
    QString refund;
  };
  const QList<Case> cases{
      {"200 with an address", {{{"url", "https://pay.example/s/1"}}, 200}, {"https://pay.example/s/1", ""}, L10n::t("error_short")},
      {"200 without one", {{}, 200}, {"", L10n::t("error_short")}, L10n::t("error_short")},
      {"503", {{{"error", "later"}}, 503}, {"", L10n::t("premium_soon")}, "later"},
      {"402", {{}, 402}, {"", anError(402)}, L10n::t("error_short")},
      {"403", {{{"error", "closed"}}, 403}, {"", anError(403)}, L10n::t("refund_closed")},
      {"no reply", {{}, 0}, {"", anError(0)}, L10n::t("error_short")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(checkoutOutcome(c.reply), c.checkout);
    EXPECT_EQ(refundFailureMessage(c.reply), c.refund);
  }
}

TEST(PremiumPricingTest, TheRefundNoteShowsTheWindowWhereverItIsNamed) {
  L10n::setTableForTesting(QJsonObject{{"refund_window_note", QJsonObject{{"en", "{h} h, within {h} h"}}}});
  L10n::restoreLang("en");
  EXPECT_EQ(refundWindowNote(48), "48 h, within 48 h");
  L10n::resetForTesting();
}

TEST_F(BillingControllerTest, CheckoutSendsTheCycleAndConsentAsItsQueryAndNoBody) {
  service.on("POST", "/billing/checkout", FakeReply::json(QJsonObject{{"url", "https://pay.example/x"}}));
  const PostJsonResult year = await(billing()->checkout(checkoutQuery("year")));
  EXPECT_EQ(year.status, 200);
  EXPECT_EQ(year.json.value("url").toString(), "https://pay.example/x");
  const RecordedRequest sent = *service.last("POST", "/billing/checkout");
  EXPECT_EQ(sent.query.toString(), "cycle=year&consent=1");
  EXPECT_TRUE(sent.body.isEmpty());
  await(billing()->checkout(checkoutQuery("")));
  EXPECT_EQ(service.last("POST", "/billing/checkout")->query.toString(), "consent=1");

  service.on("POST", "/billing/checkout", FakeReply::error("later", 503));
  EXPECT_EQ(await(billing()->checkout(checkoutQuery("month"))).status, 503);
  useBaseUrl(refusedUrl());
  const PostJsonResult none = await(billing()->checkout(checkoutQuery("month")));
  EXPECT_EQ(none.status, 0);
  EXPECT_TRUE(none.json.isEmpty());
}

TEST_F(BillingControllerTest, ReadsGiveNoneOnFailureAndEligibilityReadsAnyBody) {
  service.on("GET", "/billing/pricing", FakeReply::json(QJsonObject{{"monthly", "4"}}));
  EXPECT_EQ(await(billing()->getPricing()), (QJsonObject{{"monthly", "4"}}));
  service.on("GET", "/billing/pricing", FakeReply::error("no", 500));
  EXPECT_FALSE(await(billing()->getPricing()));

  service.on("GET", "/billing/refund-eligibility", FakeReply::error("boom", 500));
  const std::optional<QJsonObject> failed = await(billing()->refundEligibility());
  ASSERT_TRUE(failed);
  EXPECT_EQ(RefundEligibility::fromJson(*failed), (RefundEligibility{false, 48}));
  service.on("GET", "/billing/refund-eligibility", FakeReply::raw("<html>", 200, "text/html"));
  EXPECT_EQ(await(billing()->refundEligibility()), QJsonObject{});

  service.on("POST", "/billing/portal", FakeReply::json(QJsonObject{}));
  EXPECT_EQ(await(billing()->openPortal()), QString());
  service.on("POST", "/billing/portal", FakeReply::error("nope", 409));
  EXPECT_FALSE(await(billing()->openPortal()));
  EXPECT_EQ(await(read(billingRepositoryProvider)->openPortal()).failure(), ServerFailure("nope", 409));

  service.on("POST", "/billing/refund", FakeReply::error("too late", 403));
  const PostJsonResult refused = await(billing()->refund());
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(refused.json.value("error").toString(), "too late");
}
