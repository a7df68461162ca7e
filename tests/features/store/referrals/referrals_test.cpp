/*
 * Checks the referral info, its reward ladder and the claiming of an invite code, from the parsing
 * up to the page and the card. The controller loads the info from "/referrals/me" and posts codes
 * to "/referrals/claim"; the page and the card draw from that one controller. A code waiting to be
 * claimed is held in PendingReferral, which is shared by the whole process, so the fixture resets
 * it before and after each test. Replies must be set before the read or claim that is to receive
 * them.
 */
#include "features/store/referrals/domain/entities/referral_info.h"
#include "features/store/referrals/presentation/controllers/referrals_controller.h"
#include "features/store/referrals/presentation/pages/referrals_page.h"
#include "features/store/referrals/presentation/widgets/referral_card.h"
#include "features/store/referrals/referrals_providers.h"

#include "core/app_kernel/l10n.h"
#include "core/router/pending_codes.h"
#include "features/community/channels/guild_admin_test_env.h"
#include "shared/view_shots.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QImage>
#include <QPushButton>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class ReferralsTest : public GuildAdminEnv {
 protected:
  ReferralsTest() { PendingReferral::resetForTesting(); }
  // The page is destroyed first, while the environment in the base class still stands, and the
  // pending code is cleared last so that it cannot reach the next test.
  ~ReferralsTest() override {
    page.reset();
    PendingReferral::resetForTesting();
  }
  // Reads the provider at each call; the tests rely on getting the same controller back, for
  // instance when they start a load in one call and wait for it in the next.
  std::shared_ptr<ReferralsController> controller() { return read(referralsControllerProvider); }
  // Leaves out labels that are hidden within the page, so an expected list of one entry also shows
  // that no second copy is visible.
  QStringList texts(const char* name) const {
    QStringList out;
    for (auto* l : page->findChildren<QLabel*>(name)) {
      if (l->isVisibleTo(page.get())) out << l->text();
    }
    return out;
  }
  QString snackText() const {
    const auto bars = page->window()->findChildren<QWidget*>("snackBar");
    return bars.isEmpty() ? QString() : bars.last()->findChild<QLabel*>("snackText")->text();
  }

  std::unique_ptr<QWidget> page;
};

// The four tiers cover the states of the ladder: 3 is earned, 5 is reached but sold out, 10 is
// still locked, and 6 is reached but not yet earned. Between them stands an item that is not an
// object. The tier at 6 is sent after the one at 10, and the parsed list keeps that order.
QJsonObject referralReply() {
  return QJsonObject{{"code", "ANN-INVITE"}, {"referred", 9}, {"paid", 3}, {"paidCount", 7}, {"earned", 1200},
                     {"reward", 250}, {"welcome", 100},
                     {"tiers", QJsonArray{QJsonObject{{"threshold", 3}, {"reward", 500}, {"label", "referral_tier_3"},
                                                      {"reached", true}, {"earned", true}},
                                          "junk",
                                          QJsonObject{{"threshold", 5}, {"rewardKind", "coins"}, {"reward", 9},
                                                      {"label", "no_such_label"}, {"reached", true}, {"soldOut", true}},
                                          QJsonObject{{"threshold", 10}, {"rewardKind", "premium_days"}, {"reward", 30}},
                                          QJsonObject{{"threshold", 6}, {"reward", 1}, {"reached", true}}}}};
}

}  // namespace

TEST_F(ReferralsTest, TheInfoReadsItsCountsAndLadder) {
  ReferralInfo info = ReferralInfo::fromJson(referralReply());
  EXPECT_EQ(info.paidCount, 7) << "paidCount wins over paid";
  EXPECT_EQ(ReferralInfo::fromJson({{"paid", 3}}).paidCount, 3);
  ASSERT_EQ(info.tiers.size(), 4);
  // The first tier names no reward kind, so "coins" is the default.
  EXPECT_EQ(info.tiers[0].rewardKind, "coins");
  EXPECT_EQ(referralTierTitle(info.tiers[0]), L10n::t("referral_tier_3"));
  // A label without a translation, like a missing one in the next check, falls back to the general
  // title with the threshold filled in.
  EXPECT_EQ(referralTierTitle(info.tiers[1]), L10n::t("invite_tier_n").replace("{n}", "5"));
  EXPECT_EQ(referralTierTitle(info.tiers[2]), L10n::t("invite_tier_n").replace("{n}", "10"));
  ASSERT_NE(nextReferralTier(info), nullptr);
  // The answer is 10 although the tier at 6 is lower: that one is already reached and waits for
  // its reward.
  EXPECT_EQ(nextReferralTier(info)->threshold, 10);
  // 7 of 10 gives 0.7 and 12 of 10 stops at 1.0. A threshold of 0 gives an empty bar instead of a
  // division by zero.
  EXPECT_DOUBLE_EQ(referralProgress(7, 10), 0.7);
  EXPECT_DOUBLE_EQ(referralProgress(12, 10), 1.0);
  EXPECT_DOUBLE_EQ(referralProgress(3, 0), 0.0);
  EXPECT_TRUE(info.tiers[3].pending());
  EXPECT_EQ(referralLink("https://web.example", "ANN-INVITE"), "https://web.example/?ref=ANN-INVITE");
  // Cuts the ladder down to the earned and the sold-out tier, which leaves nothing to work
  // towards.
  info.tiers = {info.tiers[0], info.tiers[1]};
  EXPECT_EQ(nextReferralTier(info), nullptr) << "every tier earned or sold out";
}

TEST_F(ReferralsTest, EachClaimStatusHasItsMessage) {
  struct Case {
    int status;
    QString message;
  };
  // Every row is given the same body, but the bonus shows in the text for 200 alone, cut from
  // 100.9 to 100. A 500 and a missing reply (0) give an empty message.
  const QList<Case> cases{{200, L10n::t("invite_claim_ok").replace("{n}", "100")},
                          {400, L10n::t("invite_err_self")},
                          {404, L10n::t("invite_err_unknown")},
                          {409, L10n::t("invite_err_already")},
                          {403, L10n::t("invite_err_too_old")},
                          {500, ""},
                          {0, ""}};
  for (const Case& c : cases) EXPECT_EQ(referralClaimMessage(c.status, {{"bonus", 100.9}}), c.message) << c.status;
}

// A time-out (408) counted as a refusal and dropped the launch link's code,
// so the referral was lost; it is kept like any claim that got no answer.
TEST_F(ReferralsTest, ThePendingCodeIsKeptUntilTheServiceAnswersTheClaim) {
  struct Case {
    FakeReply reply;
    bool kept;
  };
  // The code goes once the service has decided, whether it took the claim or refused it with 400,
  // 403, 404 or 409. It stays after 408, the 5xx statuses and a dropped connection, since none of
  // these says what became of the claim.
  const QList<Case> cases{{FakeReply::json(QJsonObject{{"bonus", 100}}), false},
                          {FakeReply::error("own", 400), false},
                          {FakeReply::error("old", 403), false},
                          {FakeReply::error("unknown", 404), false},
                          {FakeReply::error("twice", 409), false},
                          {FakeReply::error("slow", 408), true},
                          {FakeReply::error("down", 500), true},
                          {FakeReply::error("gateway", 503), true},
                          {FakeReply::dropped(), true}};
  service.on("GET", "/referrals/me", FakeReply::json(referralReply()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.status);
    // Set anew in each round, because the round before may have cleared it.
    PendingReferral::set(QStringLiteral("ANN-INVITE"));
    service.on("POST", "/referrals/claim", c.reply);
    service.clearLog();
    await(controller()->claimPending());
    EXPECT_EQ(service.last("POST", "/referrals/claim")->jsonObject(), (QJsonObject{{"code", "ANN-INVITE"}}));
    EXPECT_EQ(PendingReferral::code().has_value(), c.kept);
  }
  PendingReferral::clear();
  service.clearLog();
  await(controller()->claimPending());
  EXPECT_EQ(service.count("POST", "/referrals/claim"), 0) << "nothing pending, nothing sent";
}

TEST_F(ReferralsTest, ATakenClaimReadsTheInfoAgain) {
  service.on("GET", "/referrals/me", FakeReply::json(referralReply()));
  service.on("POST", "/referrals/claim", FakeReply::json(QJsonObject{{"bonus", 100}}));
  // Without a first load there would be no count of 1 to compare with, and the second read could
  // not be told from the first.
  controller()->ensureLoaded();
  ASSERT_TRUE(spinUntil([&] { return controller()->state().hasData(); }));
  EXPECT_EQ(service.count("GET", "/referrals/me"), 1);
  PendingReferral::set(QStringLiteral("BOB-INVITE"));
  await(controller()->claimPending());
  // Spins because the new read need not be over when claimPending() returns.
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/referrals/me") == 2 && controller()->state().hasData(); }));
}

TEST_F(ReferralsTest, ThePageShowsTheLadderAndClaimsTheTrimmedCode) {
  service.on("GET", "/referrals/me", FakeReply::json(referralReply()));
  service.on("POST", "/referrals/claim", FakeReply::error("twice", 409));
  page = std::make_unique<ReferralsPage>(controller(), [] {});
  page->resize(820, 900);
  page->show();
  ASSERT_TRUE(spinUntil([&] { return !texts("invite_code").isEmpty(); }));
  QApplication::processEvents();
  EXPECT_EQ(texts("invite_code"), QStringList({"ANN-INVITE"}));
  // Paid invites against the next open tier: paidCount is 7 and the next threshold is 10. The bar
  // below shows the same 0.7 in thousandths, 700.
  EXPECT_EQ(texts("invite_next_count"), QStringList({"7/10"}));
  EXPECT_EQ(page->findChild<QProgressBar*>("invite_next_bar")->value(), 700);
  EXPECT_EQ(texts("invite_tier_counter"), QStringList({"7/10"})) << "only the locked row counts, up to its threshold";
  auto* field = page->findChild<QLineEdit*>("invite_code_field");
  auto* apply = page->findChild<QPushButton*>("invite_apply");
  apply->click();
  QApplication::processEvents();
  EXPECT_EQ(service.count("POST", "/referrals/claim"), 0) << "an empty field sends nothing";
  field->setText("  BOB-INVITE ");
  apply->click();
  // The count rises when the request arrives, before the page has handled the reply; waiting for
  // busy() to end as well makes sure the snack bar and the field are in their final state.
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/referrals/claim") == 1 && !static_cast<ReferralsPage*>(page.get())->busy(); }));
  EXPECT_EQ(service.last("POST", "/referrals/claim")->jsonObject(), (QJsonObject{{"code", "BOB-INVITE"}}));
  EXPECT_EQ(snackText(), L10n::t("invite_err_already"));
  EXPECT_EQ(field->text(), "  BOB-INVITE ") << "a refused code stays";
}

// The code is Latin text: on a right-to-left page it still starts at the
// reading side, under its Arabic label, not at the far edge.
TEST_F(ReferralsTest, TheCodeStartsAtTheReadingSideInEitherDirection) {
  service.on("GET", "/referrals/me", FakeReply::json(referralReply()));
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
    // Set before the page is built, so that its widgets are laid out in this direction from the
    // start. It holds for the whole application.
    QApplication::setLayoutDirection(direction);
    page = std::make_unique<ReferralsPage>(controller(), [] {});
    page->resize(820, 560);
    page->show();
    ASSERT_TRUE(spinUntil([&] { return !texts("invite_code").isEmpty(); }));
    QLabel* code = nullptr;
    for (auto* l : page->findChildren<QLabel*>("invite_code")) {
      if (l->isVisibleTo(page.get())) code = l;
    }
    ASSERT_NE(code, nullptr);
    // Where the letters are drawn: the first column with ink in it.
    const QImage drawn = code->grab().toImage();
    // The middle of the top row is taken as the background colour, so the text must not reach that
    // pixel.
    const QRgb ground = drawn.pixel(drawn.width() / 2, 0);
    int ink = -1;
    // Goes column by column from the left and stops at the first one with a pixel that differs
    // from the background. If nothing is drawn, ink stays -1.
    for (int x = 0; x < drawn.width() && ink < 0; ++x) {
      for (int y = 0; y < drawn.height(); ++y) {
        if (drawn.pixel(x, y) != ground) {
          ink = x;
          break;
        }
      }
    }
    const int textWidth = code->fontMetrics().horizontalAdvance(code->text());
    // In a narrow label both positions would look alike. With a label 400 wide and text of 120,
    // text at the right must start past 400 - 120 - 12 = 268, while text at the left starts below
    // 12.
    ASSERT_GT(code->width(), 2 * textWidth) << "the code has room to sit at either side";
    if (direction == Qt::RightToLeft) {
      EXPECT_GT(ink, code->width() - textWidth - 12) << "the code sat at the far side of a right-to-left page";
    } else {
      EXPECT_LT(ink, 12);
    }
    // The page goes before the direction changes again, so it is not laid out a second time in the
    // other one.
    page.reset();
  }
  // Puts the application-wide setting back; later tests in this process would otherwise run right
  // to left.
  QApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST_F(ReferralsTest, TheCardShowsOnlyWithACode) {
  service.on("GET", "/referrals/me", FakeReply::json(QJsonObject{{"code", ""}}));
  page = std::make_unique<QWidget>();
  auto* card = new ReferralCard(controller(), page.get());
  page->show();
  // Waits for the data first: a card that is hidden because nothing has loaded yet would prove
  // nothing.
  ASSERT_TRUE(spinUntil([&] { return controller()->state().hasData(); }));
  EXPECT_FALSE(card->isVisible());
  service.on("GET", "/referrals/me", FakeReply::json(referralReply()));
  // Drops the loaded info so that the controller reads the new reply; the card must follow the
  // change by itself.
  controller()->invalidate();
  ASSERT_TRUE(spinUntil([&] { return card->isVisible(); }));
  EXPECT_TRUE(page->findChild<QLabel*>("referral_desc")->text().contains("250"));
  EXPECT_EQ(page->findChild<QLabel*>("referral_referred")->text(), "9");
}

TEST_F(ReferralsTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  service.on("GET", "/referrals/me", FakeReply::json(referralReply()));
  // Loaded before the pictures are taken, so the page and the card have their data when they are
  // built and no waiting step is passed.
  controller()->ensureLoaded();
  ASSERT_TRUE(spinUntil([&] { return controller()->state().hasData(); }));
  // One picture for each of the two sizes.
  expectShots(saveShots({"referrals", [&](QWidget* host) { return new ReferralsPage(controller(), [] {}, host); },
                         {QSize(820, 560), QSize(1400, 900)}}),
              2);
  expectShots(saveShots({"referral_card", [&](QWidget* host) { return new ReferralCard(controller(), host); },
                         {QSize(560, 200)}}));
}
