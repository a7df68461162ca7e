/*
 * Checks the season ladder from its parsing up to the claim buttons on its page. The fake service
 * answers "/season" with the ladder and "/season/claim" with the outcome of a claim; the page
 * draws the states the service sent and, after most outcomes, reads the ladder again instead of
 * changing a tier itself. The fixture's open() builds a new page each time, so a reply for the
 * first load must be set before it.
 */
#include "features/store/seasonpass/domain/entities/season_pass.h"
#include "features/store/seasonpass/presentation/pages/season_pass_page.h"

#include "core/app_kernel/l10n.h"
#include "shared/view_shots.h"
#include "support/service_client_env.h"
#include "support/user_click.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// The reward follows from the tier number, 20 coins for each step: tier 2 gives 40, the amount
// seen in its title and in the claim replies.
QJsonObject tier(int n, int points, bool reached, bool claimed = false) {
  return {{"tier", n}, {"points", points}, {"rewardCoins", n * 20}, {"reached", reached}, {"claimed", claimed}};
}

// With 180 points tier 3 needs 150 and is still sent as not reached. The mismatch is there to show
// whether the page trusts the service's flag or works the state out from the points.
QJsonObject ladder(int points = 180) {
  return {{"points", points},
          {"tiers", QJsonArray{tier(1, 0, true, true), tier(2, 100, true), tier(3, 150, false), tier(4, 500, false)}}};
}

}  // namespace

TEST(SeasonPassReads, TheLadderReadsLeniently) {
  // Wrong types give defaults here, where a quest's goal sent as text throws: the tier "2" reads 0
  // and the text "true" reads false. Points are cut from 180.9 to 180.
  const SeasonPass s = SeasonPass::fromJson({{"points", 180.9},
                                             {"tiers", QJsonArray{tier(1, 0, true), "junk", QJsonObject{{"tier", "2"}, {"reached", "true"}}}}});
  EXPECT_EQ(s.points, 180);
  ASSERT_EQ(s.tiers.size(), 2) << "items that are not objects are skipped";
  EXPECT_TRUE(s.tiers[0].reached);
  EXPECT_EQ(s.tiers[1].tier, 0) << "a number that is not one reads 0";
  EXPECT_FALSE(s.tiers[1].reached) << "only JSON true is true";
  // A ladder that is not an array reads as having no tiers, and an empty object equals a default
  // season pass.
  EXPECT_TRUE(SeasonPass::fromJson({{"tiers", "many"}}).tiers.isEmpty());
  EXPECT_EQ(SeasonPass::fromJson({}), SeasonPass{});

  // A need of 0 or less counts as met, so its bar is full, and this also keeps the division away
  // from zero. Otherwise the share is held between 0 and 1: 300 of 100 gives 1.0 and -5 of 100
  // gives 0.0.
  const struct {
    qint64 points, needed;
    double fraction;
  } bars[] = {{0, 0, 1.0}, {5, -3, 1.0}, {50, 100, 0.5}, {300, 100, 1.0}, {-5, 100, 0.0}};
  for (const auto& b : bars) EXPECT_DOUBLE_EQ(seasonTierFraction(b.points, b.needed), b.fraction) << b.points << "/" << b.needed;
}

namespace {

class SeasonPassTest : public ServiceClientEnv {
 protected:
  void SetUp() override { service.on("GET", "/season", FakeReply::json(ladder())); }
  // Waits for loading() to end and not for a certain widget, so it also works when the read brings
  // an error or no tiers. The window owns the page, so opening again deletes the page before it.
  SeasonPassPage* open() {
    window = std::make_unique<QWidget>();
    window->resize(820, 560);
    page = new SeasonPassPage(*container, {}, window.get());
    page->resize(window->size());
    window->show();
    EXPECT_TRUE(spinUntil([&] { return !page->loading(); }));
    settlePosted();
    return page;
  }
  QWidget* row(int n) const {
    for (QWidget* r : page->findChildren<QWidget*>("season_tier")) {
      if (r->property("tier").toInt() == n) return r;
    }
    return nullptr;
  }
  // A tier shows either a claim button or a state label, and the button is tried first. The row
  // must exist: a tier that is not on the page has to be checked with row() instead.
  QString stateOf(int n) const {
    QWidget* r = row(n);
    if (auto* b = r->findChild<QPushButton*>("season_tier_claim")) return b->text();
    return r->findChild<QLabel*>("season_tier_state")->text();
  }
  QString snackText() const {
    const auto bars = window->findChildren<QWidget*>("snackBar");
    return bars.isEmpty() ? QString() : bars.last()->findChild<QLabel*>("snackText")->text();
  }

  std::unique_ptr<QWidget> window;
  SeasonPassPage* page = nullptr;
};

}  // namespace

TEST_F(SeasonPassTest, EachTierShowsWhatTheServiceDecided) {
  open();
  EXPECT_EQ(page->findChild<QLabel*>("season_points")->text(), "180");
  EXPECT_EQ(stateOf(1), L10n::t("sp_claimed"));
  EXPECT_EQ(stateOf(2), L10n::t("sp_claim"));
  EXPECT_EQ(stateOf(3), L10n::t("sp_locked")) << "the service says not reached, whatever the points";
  // 180 of 150 is held at 1.0, which is 1000 on a bar that counts in thousandths. For tier 4, 180
  // of 500 is 0.36, so 360.
  EXPECT_EQ(row(3)->findChild<QProgressBar*>("season_tier_progress")->value(), 1000) << "its bar is full";
  EXPECT_EQ(row(1)->findChild<QProgressBar*>("season_tier_progress")->value(), 1000) << "a tier needing 0";
  EXPECT_EQ(row(4)->findChild<QProgressBar*>("season_tier_progress")->value(), 360);
  EXPECT_EQ(row(4)->findChild<QLabel*>("season_tier_caption")->text(), "180 / 500");
  EXPECT_EQ(row(2)->findChild<QLabel*>("season_tier_title")->text(), L10n::t("sp_tier") + " 2 · +40 🪙");
  EXPECT_FALSE(row(1)->styleSheet().contains("solid")) << "claimed: no border";
  EXPECT_TRUE(row(2)->styleSheet().contains("2px solid #f0b232"));

  service.on("GET", "/season", FakeReply::json(QJsonObject{{"points", 7}}));
  // Builds a second page on the new reply; rows and labels taken from the first page are gone
  // after this.
  open();
  EXPECT_TRUE(page->findChildren<QWidget*>("season_tier").isEmpty()) << "no tiers: header and hint alone";
  EXPECT_NE(page->findChild<QLabel*>("sp_hint"), nullptr);
}

// A failed read showed a retry view: an error body is the page's data, and
// a read that got no reply shows zero points and no tiers, with no retry.
TEST_F(SeasonPassTest, WhateverCameBackIsThePagesDataAndNoReplyIsZeroPoints) {
  struct Case {
    const char* name;
    FakeReply reply;
    QString points;
    int tiers;
  };
  // The status plays no part: any JSON object is read as a ladder, so a 500 that carries points
  // shows its 12 and a 403 with a full ladder shows all four tiers. No reply and a body that is an
  // array both give the empty season.
  const QList<Case> cases{
      {"an error body", FakeReply::json(QJsonObject{{"points", 12}, {"error", "down"}}, 500), "12", 0},
      {"a refused ladder", FakeReply::json(ladder(999), 403), "999", 4},
      {"no reply", FakeReply::dropped(), "0", 0},
      {"no JSON object", FakeReply::json(QJsonArray{1, 2}), "0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.on("GET", "/season", c.reply);
    open();
    auto* points = page->findChild<QLabel*>("season_points");
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->text(), c.points);
    EXPECT_EQ(page->findChildren<QWidget*>("season_tier").size(), c.tiers);
    EXPECT_EQ(page->findChild<QPushButton*>("loadFailedRetry"), nullptr);
    // Deletes the page with its window; the page pointer must not be used until open() sets it
    // again.
    window.reset();
  }
}

// "Locked" was drawn as bright as the tier's title.
TEST_F(SeasonPassTest, LockedIsDimmed) {
  open();
  auto* locked = row(3)->findChild<QLabel*>("season_tier_state");
  ASSERT_EQ(locked->text(), L10n::t("sp_locked"));
  // Qt writes an eight-digit colour as alpha first, then red, green and blue, so the captured pair
  // is the opacity. A six-digit colour would not match and would stop the test at the assert
  // below.
  const QRegularExpression argb("color:#([0-9a-f]{2})[0-9a-f]{6}");
  const QRegularExpressionMatch m = argb.match(locked->styleSheet());
  ASSERT_TRUE(m.hasMatch()) << locked->styleSheet().toStdString();
  EXPECT_LT(m.captured(1).toInt(nullptr, 16), 0xff) << "drawn at full strength";
}

TEST_F(SeasonPassTest, AClaimHoldsEveryButtonUntilTheLadderIsReadAgain) {
  // Both tiers are reached and unclaimed, so there are two buttons and the test can show that a
  // claim on one holds the other as well.
  service.on("GET", "/season", FakeReply::json(QJsonObject{
                                   {"points", 300}, {"tiers", QJsonArray{tier(1, 0, true), tier(2, 100, true)}}}));
  open();
  service.on("POST", "/season/claim", FakeReply::held());
  ASSERT_TRUE(clickAsUser(row(2)->findChild<QPushButton*>("season_tier_claim")));
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  settlePosted();
  EXPECT_EQ(service.last("POST", "/season/claim")->jsonObject(), QJsonObject({{"tier", 2}}));
  for (QPushButton* b : page->findChildren<QPushButton*>("season_tier_claim")) EXPECT_FALSE(b->isEnabled());
  QTest::mouseClick(row(1)->findChild<QPushButton*>("season_tier_claim"), Qt::LeftButton);
  settlePosted();
  EXPECT_EQ(service.count("POST", "/season/claim"), 1);
  // The new ladder must be in place before the held reply is let go, since the page reads
  // "/season" again as soon as it has handled that reply.
  service.on("GET", "/season", FakeReply::json(QJsonObject{
                                   {"points", 300}, {"tiers", QJsonArray{tier(1, 0, true), tier(2, 100, true, true)}}}));
  service.releaseHeld(FakeReply::json(QJsonObject{{"reward", 40}}));
  // Tier 2 changes through the ladder read again and not through the claim's own reply, which
  // carries just the reward.
  ASSERT_TRUE(spinUntil([&] { return stateOf(2) == L10n::t("sp_claimed"); }));
  EXPECT_EQ(snackText(), "+40 🪙");
  EXPECT_TRUE(row(1)->findChild<QPushButton*>("season_tier_claim")->isEnabled());
  EXPECT_NE(page->findChild<QLabel*>("season_points"), nullptr) << "the list stayed on screen";
}

TEST_F(SeasonPassTest, ClaimOutcomes) {
  struct Case {
    const char* name;
    FakeReply reply;
    QString snack;
    int reads;  // of "/season" after the first
  };
  // A body without a reward counts as taken: no snack, but the ladder is read again. A reward of
  // the wrong type is handled like a missing reply, with neither. A 409 shows nothing either, yet
  // reads the ladder again because the service knows better than the page.
  const QList<Case> cases{
      {"200", FakeReply::json(QJsonObject{{"reward", 40}}), "+40 🪙", 1},
      {"200 without reward", FakeReply::json(QJsonObject{{"ok", true}}), "", 1},
      {"a reward that is not a number", FakeReply::json(QJsonObject{{"reward", "40"}}), "", 0},
      {"409 refused", FakeReply::error("already_claimed", 409), "", 1},
      {"no reply", FakeReply::dropped(), "", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    open();
    // Emptied after the page has loaded, so the reads counted below are those the claim caused.
    service.clearLog();
    service.on("POST", "/season/claim", k.reply);
    ASSERT_TRUE(clickAsUser(row(2)->findChild<QPushButton*>("season_tier_claim")));
    // claiming() is also false before the request has gone out, so the count is checked along with
    // it.
    ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/season/claim") > 0 && !page->claiming(); }));
    settlePosted();
    EXPECT_EQ(snackText(), k.snack);
    EXPECT_EQ(service.count("GET", "/season"), k.reads);
    // The reply for "/season" still has tier 2 unclaimed, so its button must come back after each
    // outcome.
    EXPECT_TRUE(row(2)->findChild<QPushButton*>("season_tier_claim")->isEnabled());
    window.reset();
  }
}

TEST_F(SeasonPassTest, ClosingThePageDuringAClaimShowsNothingAfterwards) {
  open();
  service.on("POST", "/season/claim", FakeReply::held());
  ASSERT_TRUE(clickAsUser(row(2)->findChild<QPushButton*>("season_tier_claim")));
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  // The window outlives the page here, so a snack bar put on it after the page is gone could still
  // be found.
  QPointer<QWidget> host = window.get();
  // Deleting a child takes it out of its parent, so the window will not delete it again. The
  // fixture's pointer is cleared for the same reason.
  delete page;
  page = nullptr;
  service.releaseHeld(FakeReply::json(QJsonObject{{"reward", 40}}));
  // No held request is left once the reply is on its way; the two rounds of settling then give a
  // late handler time to run and to show what it would show.
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 0; }));
  settlePosted();
  settlePosted();
  EXPECT_TRUE(host->findChildren<QWidget*>("snackBar").isEmpty());
  // The log was not emptied, so the 1 is the page's own first load.
  EXPECT_EQ(service.count("GET", "/season"), 1) << "nothing read again for a closed page";
}

TEST_F(SeasonPassTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  // A ladder of its own for the pictures, where the reached flags agree with the 180 points.
  service.on("GET", "/season", FakeReply::json(QJsonObject{
                                   {"points", 180},
                                   {"tiers", QJsonArray{tier(1, 0, true, true), tier(2, 100, true), tier(3, 250, false),
                                                        tier(4, 500, false), tier(5, 1000, false)}}}));
  SeasonPassPage* shown = nullptr;
  expectShots(saveShots({"season_pass",
                         [&](QWidget* host) {
                           shown = new SeasonPassPage(*container, [] {}, host);
                           return shown;
                         },
                         {QSize(820, 560), QSize(1400, 900)},
                         [&] { spinUntil([&] { return shown->findChild<QLabel*>("season_points") != nullptr; }); }}),
              2);
}
