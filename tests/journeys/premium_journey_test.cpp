#include "journeys/journey_fixture.h"

#include "core/app_kernel/l10n.h"
#include "shared/views/safe_launch.h"

#include <QCheckBox>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>

#include <memory>

namespace {

using tavrune::L10n;
using tavrune::journeys::JourneyClient;

// The system browser: the app opens links through its own safeLaunch, which
// hands them here; the test then does what a person does in the browser.
class PremiumJourney : public tavrune::journeys::SignedInJourney {
 protected:
  void SetUp() override {
    SignedInJourney::SetUp();
    if (stopped()) return;
    tavrune::setUrlLauncherForTesting([this](const QUrl& url) {
      opened << url;
      return true;
    });
  }
  void TearDown() override { tavrune::setUrlLauncherForTesting(nullptr); }

  // The page at `url` as a browser fetches it; empty when none came.
  QString fetch(const QUrl& url) {
    std::unique_ptr<QNetworkReply> reply(browser.get(QNetworkRequest(url)));
    JourneyClient::settle([&] { return reply->isFinished(); });
    return QString::fromUtf8(reply->readAll());
  }
  // Follows the link of `page` (at `url`) whose text is `label`, and answers
  // the page it leads to.
  QString follow(const QUrl& url, const QString& page, const QString& label) {
    const QRegularExpression link(QStringLiteral("<a href=\"([^\"]+)\">") + QRegularExpression::escape(label) + "</a>");
    const QRegularExpressionMatch found = link.match(page);
    EXPECT_TRUE(found.hasMatch()) << "no link " << label.toStdString() << " in " << page.toStdString();
    if (!found.hasMatch()) return {};
    return fetch(url.resolved(QUrl(found.captured(1))));
  }
  static QString premiumButtonText() {
    auto* button = JourneyClient::find<QPushButton>(QStringLiteral("premium_button"));
    return button ? button->text() : QString();
  }
  static bool shown(const char* name) { return JourneyClient::find(QString::fromLatin1(name)) != nullptr; }

  QList<QUrl> opened;
  QNetworkAccessManager browser;
};

// A free user takes the yearly plan: consent first, the checkout opens the
// service's test payment page in the browser, paying there makes the account
// premium, the premium page then shows the premium block, and the refund
// inside its window ends it and takes the refund button away.
TEST_F(PremiumJourney, AFreeUserBuysTheYearlyPlanInTestModeAndRefundsIt) {
  if (stopped()) return;
  ASSERT_TRUE(JourneyClient::settle([] { return premiumButtonText() == L10n::t(QStringLiteral("get_premium")); }));
  JourneyClient::clickOn(QStringLiteral("premium_button"));
  ASSERT_TRUE(client.settleReceived("GET", "/billing/pricing"));
  JourneyClient::clickOn(QStringLiteral("premium_plan_year"));
  ASSERT_TRUE(JourneyClient::settle([] {
    auto* snack = JourneyClient::find<QLabel>(QStringLiteral("snackText"));
    return snack && snack->text() == L10n::t(QStringLiteral("consent_required"));
  }));
  EXPECT_EQ(client.received("POST", "/billing/checkout"), 0) << "nothing is sent before consent";

  JourneyClient::clickOn(QStringLiteral("premium_consent"));
  ASSERT_TRUE(JourneyClient::find<QCheckBox>(QStringLiteral("premium_consent"))->isChecked());
  JourneyClient::clickOn(QStringLiteral("premium_plan_year"));
  ASSERT_TRUE(client.settleReceived("POST", "/billing/checkout"));
  const std::optional<tavrune::testing::RecordedRequest> checkout = client.service().last("POST", "/billing/checkout");
  ASSERT_TRUE(checkout);
  EXPECT_EQ(checkout->query.toString(), QStringLiteral("cycle=year&consent=1"));
  EXPECT_TRUE(checkout->body.isEmpty());
  ASSERT_TRUE(JourneyClient::settle([&] { return opened.size() == 1; })) << "the payment page did not open";
  const QUrl payment = opened.first();
  EXPECT_EQ(payment.host(), QStringLiteral("127.0.0.1"));
  EXPECT_EQ(payment.path(), QStringLiteral("/billing/test/checkout"));

  const int meReads = client.received("GET", "/me");
  const QString paid = follow(payment, fetch(payment), QStringLiteral("pay (test)"));
  EXPECT_TRUE(paid.contains(QStringLiteral("Premium is on"))) << paid.toStdString();
  ASSERT_TRUE(client.settleReceived("GET", "/me", meReads + 1)) << "PREMIUM_UPDATE did not make the shell read the user";

  JourneyClient::clickOn(QStringLiteral("app_bar_back"));
  ASSERT_TRUE(JourneyClient::settle([] { return premiumButtonText() == L10n::t(QStringLiteral("premium")); }));
  JourneyClient::clickOn(QStringLiteral("premium_button"));
  ASSERT_TRUE(client.settleReceived("GET", "/billing/refund-eligibility"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("premium_active_block")), nullptr) << "no premium block";
  EXPECT_FALSE(shown("premium_plans"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("premium_refund")), nullptr) << "inside the window a refund is offered";
  client.shot(QStringLiteral("journey_premium_active"));

  JourneyClient::clickOn(QStringLiteral("premium_refund"));
  JourneyClient::clickOn(QStringLiteral("confirmOk"));
  ASSERT_TRUE(client.settleReceived("POST", "/billing/refund"));
  ASSERT_TRUE(JourneyClient::settle([] { return !shown("premium_refund") && !shown("premium_refund_note"); }))
      << "the refund button stayed";
  EXPECT_TRUE(shown("premium_thanks"));
  EXPECT_TRUE(shown("premium_manage"));
  JourneyClient::clickOn(QStringLiteral("app_bar_back"));
  EXPECT_TRUE(JourneyClient::settle([] { return premiumButtonText() == L10n::t(QStringLiteral("get_premium")); }))
      << "the refund ended premium";
}

}  // namespace
