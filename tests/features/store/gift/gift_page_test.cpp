/*
 * Checks the gift page and the dialog for a ready code against a fake service: listing codes,
 * redeeming one, starting a checkout and closing the dialog. The fixture registers the code list
 * before a page opens, and each test then swaps in the replies it needs. Redeeming and buying
 * share one busy state, so the tests wait for busy() to end before they read the message, the
 * field or the snack text.
 */
#include "features/store/gift/presentation/gift_page.h"

#include "features/store/gift/presentation/gift_code_dialog.h"

#include "core/app_kernel/l10n.h"
#include "support/service_client_env.h"
#include "support/user_click.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class GiftPageTest : public ServiceClientEnv {
 protected:
  // One code is open and one is redeemed, so a page that lists both is told apart from one that
  // filters.
  void SetUp() override {
    service.on("GET", "/gift/codes",
               FakeReply::json(QJsonObject{{"codes", QJsonArray{QJsonObject{{"code", "AAAA-1"}, {"days", 30}, {"redeemed", false}},
                                                               QJsonObject{{"code", "BBBB-2"}, {"days", 365}, {"redeemed", true}}}}}));
  }
  // The wait asks for exactly one read of the codes, so this works once per test. A second call
  // would find the count at two and fail, which is why a further page is built by hand.
  GiftPage* open(QWidget& window) {
    window.resize(820, 560);
    auto* page = new GiftPage(*container, {}, &window);
    page->resize(window.size());
    window.show();
    EXPECT_TRUE(spinUntil([&] { return service.count("GET", "/gift/codes") == 1; }));
    settlePosted();
    return page;
  }
  // Calls redeem() directly instead of pressing the button, then waits until the page is idle, so
  // the returned message belongs to this attempt.
  QString redeemWith(GiftPage* page, const QString& typed) {
    auto* field = page->findChild<QLineEdit*>("gift_code_field");
    field->setText(typed);
    page->redeem();
    EXPECT_TRUE(spinUntil([&] { return !page->busy(); }));
    return page->findChild<QLabel*>("gift_message")->text();
  }
};

}  // namespace

TEST_F(GiftPageTest, OnlyUnredeemedOwnCodesAreListed) {
  QWidget window;
  GiftPage* page = open(window);
  ASSERT_TRUE(spinUntil([&] { return page->findChild<QWidget*>("gift_my_codes"); }));
  EXPECT_EQ(page->findChildren<QWidget*>("gift_code_row").size(), 1);

  service.on("GET", "/gift/codes", FakeReply::json(QJsonObject{{"codes", QJsonArray{QJsonObject{{"code", "B"}, {"redeemed", true}}}}}));
  QWidget other;
  GiftPage* none = new GiftPage(*container, {}, &other);
  // Two is the first page's read plus this one. Waiting for it keeps the check below from passing
  // merely because the list has not been asked for yet.
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/gift/codes") == 2; }));
  settlePosted();
  EXPECT_FALSE(none->findChild<QWidget*>("gift_my_codes")) << "no heading when every code is redeemed";
}

TEST_F(GiftPageTest, RedeemSendsTheTrimmedCodeAndNamesEachRefusal) {
  QWidget window;
  GiftPage* page = open(window);
  redeemWith(page, "   ");
  EXPECT_EQ(service.count("POST", "/gift/redeem"), 0) << "spaces send nothing";

  // keepsText is true for refusals: the typed code stays in the field to be corrected, and only a
  // success clears it.
  struct Case {
    const char* name;
    FakeReply reply;
    QString message;
    bool keepsText;
  };
  // A success without "days" counts as 0 and still reads as redeemed. Four refusals have a message
  // of their own, while an unknown error and a dropped connection share the generic one.
  const QList<Case> cases = {
      {"done", FakeReply::json(QJsonObject{{"days", 30}}),
       L10n::t("gift_redeemed") + " (+30 " + L10n::t("gift_days") + ")", false},
      {"done without days", FakeReply::json(QJsonObject{}), L10n::t("gift_redeemed") + " (+0 " + L10n::t("gift_days") + ")", false},
      {"used", FakeReply::error("used", 409), L10n::t("gift_err_used"), true},
      {"expired", FakeReply::error("expired", 410), L10n::t("gift_err_expired"), true},
      {"self", FakeReply::error("self", 403), L10n::t("gift_err_self"), true},
      {"not found", FakeReply::error("not_found", 404), L10n::t("gift_err_notfound"), true},
      {"unknown", FakeReply::error("weird", 400), L10n::t("gift_err_generic"), true},
      {"no reply", FakeReply::dropped(), L10n::t("gift_err_generic"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.on("POST", "/gift/redeem", c.reply);
    // The blanks around the code are removed but its letters keep their case: "  abcd-EFGH  " is
    // sent as "abcd-EFGH".
    EXPECT_EQ(redeemWith(page, "  abcd-EFGH  "), c.message);
    EXPECT_EQ(service.last("POST", "/gift/redeem")->jsonObject(), QJsonObject({{"code", "abcd-EFGH"}}));
    EXPECT_EQ(page->findChild<QLineEdit*>("gift_code_field")->text().isEmpty(), !c.keepsText);
  }
}

TEST_F(GiftPageTest, CheckoutRefusalsSayWhyAndEveryOutcomeFreesTheButtons) {
  QWidget window;
  GiftPage* page = open(window);
  // An empty second value marks the outcome without an expected snack; for it the year button is
  // checked to be enabled again instead.
  for (const auto& [reply, snack] : {std::pair{FakeReply::error("soon", 503), L10n::t("gift_buy_soon")},
                                     std::pair{FakeReply::error("x", 500), L10n::t("gift_buy_failed")},
                                     std::pair{FakeReply::json(QJsonObject{}), QString()}}) {
    // The reply is held in each round, so the disabled buttons can be seen before the outcome
    // under test is released.
    service.on("POST", "/gift/checkout", FakeReply::held());
    ASSERT_TRUE(clickAsUser(page->findChild<QPushButton*>("gift_buy_year")));
    ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
    EXPECT_FALSE(page->findChild<QPushButton*>("gift_redeem")->isEnabled()) << "one busy state for all three";
    EXPECT_FALSE(page->findChild<QPushButton*>("gift_buy_month")->isEnabled());
    service.releaseHeld(reply);
    ASSERT_TRUE(spinUntil([&] { return !page->busy(); }));
    EXPECT_EQ(service.last("POST", "/gift/checkout")->jsonObject(), QJsonObject({{"days", 365}}));
    auto* text = window.findChild<QLabel*>("snackText");
    if (snack.isEmpty()) {
      EXPECT_TRUE(page->findChild<QPushButton*>("gift_buy_year")->isEnabled());
    } else {
      ASSERT_TRUE(text);
      EXPECT_EQ(text->text(), snack);
    }
  }
}

// "Close" was drawn as the filled button beside the copy button: it is a
// text button, and closing copies nothing.
TEST_F(GiftPageTest, TheReadyDialogClosesWithATextButtonAndCopiesWithTheRaisedOne) {
  QWidget window;
  window.resize(820, 560);
  window.show();
  // A known text in the clipboard makes any copy visible, as closing must leave exactly this
  // behind.
  QApplication::clipboard()->setText("before");
  auto shown = showGiftCodeDialog(&window, "GIFT-1", 30);
  QDialog* dialog = nullptr;
  // The dialog does not stand as soon as the call returns, so the test looks for it until it is
  // visible.
  ASSERT_TRUE(spinUntil([&] {
    dialog = window.findChild<QDialog*>();
    return dialog && dialog->isVisible();
  }));
  auto* close = dialog->findChild<QPushButton*>("gift_code_close");
  auto* copy = dialog->findChild<QPushButton*>("gift_code_copy");
  ASSERT_TRUE(close && copy);
  EXPECT_EQ(close->property("variant").toString(), "text");
  EXPECT_NE(copy->property("variant").toString(), "text");
  ASSERT_TRUE(clickAsUser(close));
  // The result is awaited only after the click, since the dialog has to close first. By the time
  // the clipboard is read, closing has run its course.
  await(std::move(shown));
  EXPECT_EQ(QApplication::clipboard()->text(), "before");
}
