#include "features/store/billing/presentation/pages/premium_page.h"

#include "core/app_kernel/l10n.h"
#include "core/server/server_config.h"
#include "features/community/channels/guild_admin_test_env.h"
#include "features/store/billing/billing_providers.h"
#include "features/store/billing/presentation/controllers/billing_controller.h"
#include "features/store/billing/presentation/pages/premium_compare_page.h"
#include "shared/views/safe_launch.h"
#include "shared/view_shots.h"
#include "support/client_replies.h"
#include "support/user_click.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class PremiumPageTest : public GuildAdminEnv {
 protected:
  PremiumPageTest() {
    // The payment provider's host is one the settings name.
    ServerConfig::setAddresses({service.baseUrl(), service.baseUrl(), service.baseUrl(), {"pay.example"}});
    setUrlLauncherForTesting([this](const QUrl& url) {
      launched << url.toString();
      return launcherTakes;
    });
    service.on("GET", "/billing/pricing",
               FakeReply::json(QJsonObject{{"monthly", "€4.99"}, {"annual", "€49.90"}, {"salesOpen", true}}));
    service.on("GET", "/billing/refund-eligibility", FakeReply::json(QJsonObject{{"refundable", true}}));
  }
  ~PremiumPageTest() override {
    page.reset();
    setUrlLauncherForTesting(nullptr);
    ServerConfig::setAddresses(ServiceAddresses::defaults());
  }

  PremiumPage* open(bool active) {
    page = std::make_unique<PremiumPage>(active, read(billingControllerProvider), [] {});
    page->resize(820, 560);
    page->show();
    QApplication::processEvents();
    return page.get();
  }
  template <typename T = QWidget>
  T* find(const char* name) const {
    for (T* w : page->findChildren<T*>(name)) {
      if (!w->isHidden() && w->isVisibleTo(page.get())) return w;
    }
    return nullptr;
  }
  QString snackText() const {
    const auto bars = page->window()->findChildren<QWidget*>("snackBar");
    return bars.isEmpty() ? QString() : bars.last()->findChild<QLabel*>("snackText")->text();
  }
  bool waitFor(const std::function<bool()>& done) { return spinUntil(done); }
  // Once the prices are in (the plans are drawn again with them).
  void tickConsent() {
    ASSERT_TRUE(waitFor([&] { return service.count("GET", "/billing/pricing") == 1 && find<QLabel>("plan_price"); }));
    find<QCheckBox>("premium_consent")->setChecked(true);
  }

  QStringList launched;
  bool launcherTakes = true;
  std::unique_ptr<PremiumPage> page;
};

}  // namespace

TEST_F(PremiumPageTest, AFreeUserSeesThePlansAndNoEligibilityIsAsked) {
  open(false);
  ASSERT_TRUE(waitFor([&] { return find("premium_plan_year") != nullptr; }));
  EXPECT_EQ(service.count("GET", "/billing/refund-eligibility"), 0);
  EXPECT_EQ(find<QLabel>("plan_badge")->text(), L10n::t("two_months_free"));
  QStringList prices;
  for (auto* l : page->findChildren<QLabel*>("plan_price")) prices << l->text();
  EXPECT_EQ(prices, QStringList({"€49.90 / " + L10n::t("per_year"), "€4.99 / " + L10n::t("per_month")}));
}

TEST_F(PremiumPageTest, APlanBeforeConsentSendsNothing) {
  open(false);
  ASSERT_TRUE(waitFor([&] { return find("premium_plan_month") != nullptr; }));
  ASSERT_TRUE(clickAsUser(find("premium_plan_month")));
  EXPECT_EQ(snackText(), L10n::t("consent_required"));
  EXPECT_EQ(service.count("POST", "/billing/checkout"), 0);
}

TEST_F(PremiumPageTest, WhileCheckoutRunsOnlyTheSpinnerShowsThenTheBrowserOpens) {
  service.on("POST", "/billing/checkout", FakeReply::held());
  open(false);
  tickConsent();
  ASSERT_TRUE(clickAsUser(find("premium_plan_year")));
  ASSERT_TRUE(waitFor([&] { return service.heldCount() == 1; }));
  EXPECT_TRUE(page->busy());
  EXPECT_NE(find("premium_busy"), nullptr);
  EXPECT_EQ(find("premium_plan_year"), nullptr);
  EXPECT_EQ(service.last("POST", "/billing/checkout")->query.toString(), "cycle=year&consent=1");
  service.releaseHeld(FakeReply::json(QJsonObject{{"url", "https://pay.example/s/1"}}));
  ASSERT_TRUE(waitFor([&] { return !page->busy(); }));
  EXPECT_EQ(launched, QStringList({"https://pay.example/s/1"}));
  ASSERT_NE(find<QCheckBox>("premium_consent"), nullptr);
  EXPECT_TRUE(find<QCheckBox>("premium_consent")->isChecked());
}

// An address that is no web page is not opened and nothing is said (it was
// answered with "error_short"); a browser that will not start is said.
TEST_F(PremiumPageTest, AnAddressThatIsNoWebPageOpensNothingAndSaysNothing) {
  struct Case {
    const char* name;
    QString url;
    bool launcherTakes;
    QString said;
  };
  for (const Case& c : {Case{"not http", "javascript:alert(1)", true, QString()},
                        Case{"no browser", "https://pay.example/s", false, L10n::t("error_short")},
                        Case{"a host the settings do not name", "https://pay.example.evil/s", true, L10n::t("error_short")},
                        Case{"the provider's host without https", "http://pay.example/s", true, L10n::t("error_short")}}) {
    SCOPED_TRACE(c.name);
    launcherTakes = c.launcherTakes;
    launched.clear();
    service.on("POST", "/billing/checkout", FakeReply::json(QJsonObject{{"url", c.url}}));
    open(false);
    tickConsent();
    ASSERT_TRUE(clickAsUser(find("premium_plan_month")));
    ASSERT_TRUE(waitFor([&] { return service.count("POST", "/billing/checkout") > 0 && !page->busy(); }));
    EXPECT_EQ(snackText(), c.said);
    EXPECT_EQ(launched.size(), c.launcherTakes ? 0 : 1) << "only a payment page on a named host reaches the browser";
    service.clearLog();

    service.on("POST", "/billing/portal", FakeReply::json(QJsonObject{{"url", c.url}}));
    open(true);
    ASSERT_TRUE(waitFor([&] { return find("premium_manage") != nullptr; }));
    ASSERT_TRUE(clickAsUser(find("premium_manage")));
    ASSERT_TRUE(waitFor([&] { return service.count("POST", "/billing/portal") > 0 && !page->busy(); }));
    EXPECT_EQ(snackText(), c.said);
    service.clearLog();
    if (c.launcherTakes) EXPECT_TRUE(launched.isEmpty()) << "nothing reached the browser";
    launched.clear();
  }
}

// The perk texts start in one column whatever the width of their emoji.
TEST_F(PremiumPageTest, ThePerkTextsStandInOneColumn) {
  open(false);
  const auto texts = page->findChildren<QLabel*>("premium_perk_text");
  ASSERT_EQ(texts.size(), 6);
  const int left = texts.first()->mapTo(page.get(), QPoint(0, 0)).x();
  for (QLabel* text : texts) EXPECT_EQ(text->mapTo(page.get(), QPoint(0, 0)).x(), left) << text->text().toStdString();
}

// The free column was drawn as bright as the labels.
TEST_F(PremiumPageTest, TheComparisonsFreeColumnIsDimmed) {
  PremiumComparePage compare(false);
  compare.resize(820, 560);
  compare.show();
  QApplication::processEvents();
  // How far the strongest ink of a cell stands from the page's ground.
  const int ground = qGray(compare.grab().toImage().pixel(2, compare.height() - 2));
  const auto brightest = [ground](QWidget* w) {
    const QImage image = w->grab().toImage();
    int best = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) best = std::max(best, std::abs(qGray(image.pixel(x, y)) - ground));
    }
    return best;
  };
  QLabel* free = compare.findChild<QLabel*>("pc_free_value");
  QLabel* label = compare.findChild<QLabel*>("pc_row_label");
  ASSERT_TRUE(free && label);
  EXPECT_LT(brightest(free) + 20, brightest(label));
}

TEST_F(PremiumPageTest, CheckoutStatusesEndInTheirMessage) {
  for (const auto& [status, text] : {std::pair{503, L10n::t("premium_soon")},
                                     std::pair{402, L10n::t("an_error") + " (402)."}}) {
    service.on("POST", "/billing/checkout", FakeReply::error("x", status));
    open(false);
    tickConsent();
    ASSERT_TRUE(clickAsUser(find("premium_plan_month")));
    ASSERT_TRUE(waitFor([&] { return service.count("POST", "/billing/checkout") > 0 && !page->busy(); }));
    EXPECT_EQ(snackText(), text);
    EXPECT_TRUE(launched.isEmpty());
    service.clearLog();
  }
}

TEST_F(PremiumPageTest, ClosedSalesShowOnlyTheSoonNote) {
  service.on("GET", "/billing/pricing", FakeReply::json(QJsonObject{{"monthly", 5}, {"salesOpen", false}}));
  open(false);
  ASSERT_TRUE(waitFor([&] { return find("premium_closed") != nullptr; }));
  EXPECT_EQ(find("premium_plan_month"), nullptr);
  EXPECT_EQ(find<QLabel>("premium_soon_text")->text(), L10n::t("premium_soon"));
}

TEST_F(PremiumPageTest, OnlyAMonthlyPlanIsPrimaryAndShowsItsNumberPrice) {
  service.on("GET", "/billing/pricing", FakeReply::json(QJsonObject{{"monthly", 5}, {"salesOpen", true}}));
  open(false);
  ASSERT_TRUE(waitFor([&] { return find<QLabel>("plan_price") != nullptr; }));
  EXPECT_EQ(find("premium_plan_year"), nullptr);
  EXPECT_EQ(find<QLabel>("plan_price")->text(), "5 / " + L10n::t("per_month"));
  EXPECT_EQ(find("premium_plan_month")->property("variant").toString(), "filled");
}

TEST_F(PremiumPageTest, APremiumUserRefundsAndTheButtonGoes) {
  service.on("POST", "/billing/refund", FakeReply::json(QJsonObject{{"ok", true}}));
  open(true);
  ASSERT_TRUE(waitFor([&] { return find("premium_refund") != nullptr; }));
  EXPECT_EQ(service.count("GET", "/billing/pricing"), 0);
  EXPECT_EQ(find<QLabel>("premium_refund_note")->text(), refundWindowNote(48));
  ASSERT_TRUE(clickAsUser(find("premium_refund")));
  QDialog* dialog = nullptr;
  ASSERT_TRUE(waitFor([&] {
    dialog = page->window()->findChild<QDialog*>("confirmActionDialog");
    return dialog && dialog->isVisible();
  }));
  EXPECT_EQ(dialog->findChild<QPushButton*>("confirmOk")->text(), L10n::t("request_refund"));
  dialog->findChild<QPushButton*>("confirmOk")->click();
  ASSERT_TRUE(waitFor([&] { return service.count("POST", "/billing/refund") == 1 && !page->busy(); }));
  EXPECT_EQ(snackText(), L10n::t("refund_done"));
  EXPECT_EQ(find("premium_refund"), nullptr);
  EXPECT_NE(find("premium_thanks"), nullptr);
  EXPECT_NE(find("premium_manage"), nullptr);
}

// The card is narrower than the page: every part of it gets the height its
// text needs at the card's own width, none is squeezed or cut.
TEST_F(PremiumPageTest, NothingInTheCardIsSqueezedAtTheCardsWidth) {
  for (const QSize size : {QSize(820, 560), QSize(1200, 800)}) {
    SCOPED_TRACE(size.width());
    for (const bool active : {false, true}) {
      SCOPED_TRACE(active ? "premium" : "free");
      open(active);
      page->resize(size);
      ASSERT_TRUE(waitFor([&] { return find(active ? "premium_refund" : "premium_plan_year") != nullptr; }));
      QApplication::processEvents();
      EXPECT_EQ(find("premium_card")->width(), 460);
      for (QWidget* w : find("premium_card")->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(page.get()) || w->parentWidget()->inherits("QPushButton")) continue;
        const int needed = w->hasHeightForWidth() ? w->heightForWidth(w->width()) : w->minimumSizeHint().height();
        EXPECT_GE(w->height(), needed) << w->metaObject()->className() << " " << w->objectName().toStdString();
      }
    }
  }
}

TEST_F(PremiumPageTest, APortalWithoutAnAddressIsUnavailable) {
  service.on("POST", "/billing/portal", FakeReply::json(QJsonObject{}));
  open(true);
  ASSERT_TRUE(waitFor([&] { return find("premium_manage") != nullptr; }));
  ASSERT_TRUE(clickAsUser(find("premium_manage")));
  ASSERT_TRUE(waitFor([&] { return service.count("POST", "/billing/portal") == 1 && !page->busy(); }));
  EXPECT_EQ(snackText(), L10n::t("manage_unavailable"));
  EXPECT_TRUE(launched.isEmpty());
}

TEST_F(PremiumPageTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  struct Look {
    const char* name;
    bool active;
    FakeReply pricing;
    bool busy;
  };
  const QList<Look> looks{
      {"premium_free", false, FakeReply::json(QJsonObject{{"monthly", "€4.99"}, {"annual", "€49.90"}}), false},
      {"premium_busy", false, FakeReply::json(QJsonObject{{"monthly", "€4.99"}}), true},
      {"premium_closed", false, FakeReply::json(QJsonObject{{"monthly", "€4.99"}, {"salesOpen", false}}), false},
      {"premium_active", true, FakeReply::json(QJsonObject{}), false},
  };
  service.on("POST", "/billing/checkout", FakeReply::held());
  for (const Look& look : looks) {
    service.on("GET", "/billing/pricing", look.pricing);
    PremiumPage* shown = nullptr;
    expectShots(saveShots({look.name,
                           [&](QWidget* host) {
                             shown = new PremiumPage(look.active, read(billingControllerProvider), [] {}, host);
                             return shown;
                           },
                           {QSize(820, 560), QSize(1400, 900)},
                           [&] {
                             spinUntil([&] { return service.count("GET", look.active ? "/billing/refund-eligibility" : "/billing/pricing") > 0; }, 2000);
                             spinUntilAnswered(*container->read(dioProvider));
                             QApplication::processEvents();
                             if (look.busy) {
                               shown->findChild<QCheckBox*>("premium_consent")->setChecked(true);
                               for (auto* b : shown->findChildren<QPushButton*>("premium_plan_month")) b->click();
                               QApplication::processEvents();
                             }
                           }}),
                2);
    service.releaseHeld(FakeReply::dropped());
  }
  expectShots(saveShots({"premium_compare", [](QWidget* host) { return new PremiumComparePage(false, host); },
                         {QSize(820, 560), QSize(1400, 900)}}),
              2);
}
