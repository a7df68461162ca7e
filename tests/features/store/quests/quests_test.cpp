/*
 * Checks quests from the parsing of their JSON up to the clicks on their page. The plain tests
 * feed JSON to the entities and text functions directly; the fixture tests script the replies of a
 * fake service, let the real controller load the board from "/quests" and claim through
 * "/quests/claim", then read its state or the widgets drawn from it. The page fixture builds on
 * the controller's, so both start from the same demo board. A test that needs another reply must
 * set it before the load, refresh or claim that is to receive it.
 */
#include "features/store/quests/domain/entities/quests_reads.h"
#include "features/store/quests/presentation/controllers/quests_controller.h"
#include "features/store/quests/presentation/pages/quest_texts.h"
#include "features/store/quests/presentation/pages/quests_page.h"
#include "features/store/quests/quests_providers.h"
#include "features/store/referrals/referrals_providers.h"

#include "core/app_kernel/l10n.h"
#include "shared/view_shots.h"
#include "support/service_client_env.h"
#include "support/user_click.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// The reward is fixed at 30, so tests that care about a gain take it from the claim's reply
// instead. Completed is passed apart from progress and goal, as the service sends it; nothing here
// derives one from the other.
QJsonObject quest(const char* id, const char* period, int progress, int goal, bool completed, bool claimed = false,
                  bool premiumOnly = false) {
  return {{"id", id},         {"period", period},       {"goal", goal},         {"progress", progress},
          {"reward", 30},     {"completed", completed}, {"claimed", claimed},   {"premium_only", premiumOnly}};
}

QJsonObject board(bool premium, QJsonArray quests) { return {{"premium", premium}, {"quests", quests}}; }

// One quest for each state the tests need: msg3 can be claimed, play1 is not complete,
// premium_bonus is complete but needs premium, weekly_active stands at 7 of 20, and word1 is
// already claimed. The weekly quest is sent before the last daily one, so a list that kept the
// sent order would differ from one grouped by period.
QJsonObject demoBoard(bool premium = false) {
  return board(premium, {quest("msg3", "daily", 3, 3, true), quest("play1", "daily", 0, 1, false),
                         quest("premium_bonus", "daily", 1, 1, true, false, true),
                         quest("weekly_active", "weekly", 7, 20, false), quest("word1", "daily", 1, 1, true, true)});
}

}  // namespace

TEST(QuestReads, ItemsReadAsTheServiceSentThem) {
  struct Case {
    const char* name;
    QJsonObject json;
    bool weekly;
    double fraction;
  };
  // The fraction is progress over goal, held between 0 and 1: 1 of 4 gives 0.25, 9 of 3 gives 1.0
  // and -2 of 3 gives 0.0. In the last row 2.7 and 4.9 become 2 and 4 before the division, hence
  // 0.5 and not about 0.55.
  const QList<Case> cases{
      {"no period is daily", {{"goal", 4}, {"progress", 1}}, false, 0.25},
      {"another period is daily", {{"period", "monthly"}, {"goal", 2}, {"progress", 1}}, false, 0.5},
      {"weekly", {{"period", "weekly"}, {"goal", 10}, {"progress", 10}}, true, 1.0},
      {"goal 0 is an empty bar", {{"goal", 0}, {"progress", 5}}, false, 0.0},
      {"progress past the goal is a full bar", {{"goal", 3}, {"progress", 9}}, false, 1.0},
      {"negative progress is empty", {{"goal", 3}, {"progress", -2}}, false, 0.0},
      {"numbers are truncated", {{"goal", 4.9}, {"progress", 2.7}}, false, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QuestItem q = QuestItem::fromJson(c.json);
    EXPECT_EQ(q.isWeekly(), c.weekly);
    EXPECT_DOUBLE_EQ(q.fraction(), c.fraction);
  }
  // The flags do not convert: the text "true" and the number 1 both read as false.
  const QuestItem q = QuestItem::fromJson({{"id", 42}, {"premium_only", "true"}, {"completed", 1}, {"claimed", true}});
  EXPECT_EQ(q.id, "42") << "any id in its text form";
  EXPECT_FALSE(q.premiumOnly) << "only JSON true is true";
  EXPECT_FALSE(q.completed);
  EXPECT_TRUE(q.claimed);
  // Numbers are stricter than flags: a goal or reward of the wrong JSON type throws instead of
  // falling back to a default.
  EXPECT_THROW(QuestItem::fromJson({{"goal", "3"}}), JsonTypeError);
  EXPECT_THROW(QuestItem::fromJson({{"reward", true}}), JsonTypeError);
}

TEST(QuestReads, TheBoardSplitsByPeriodAndMarksEveryCopyClaimed) {
  // The id "b" stands in both periods, and "c" has an empty period, which counts as daily. Each
  // half keeps the order in which the service sent its quests.
  const QuestBoard b = QuestBoard::fromJson(
      board(true, {quest("a", "weekly", 0, 1, false), "junk", quest("b", "daily", 0, 1, true), quest("c", "", 0, 1, false),
                   quest("b", "weekly", 1, 1, true)}));
  EXPECT_TRUE(b.premium);
  ASSERT_EQ(b.quests.size(), 4) << "items that are not objects are skipped";
  QStringList daily, weekly;
  for (const QuestItem& q : b.daily()) daily << q.id;
  for (const QuestItem& q : b.weekly()) weekly << q.id;
  EXPECT_EQ(daily, QStringList({"b", "c"}));
  EXPECT_EQ(weekly, QStringList({"a", "b"}));
  // claimed() works on a const board and returns the changed one. The indexes count the kept items
  // after "junk" is dropped: a is 0, b is 1, c is 2 and the second b is 3.
  const QuestBoard after = b.claimed("b");
  EXPECT_TRUE(after.quests[1].claimed);
  EXPECT_TRUE(after.quests[3].claimed) << "two quests with one id are both claimed";
  EXPECT_FALSE(after.quests[0].claimed);
  EXPECT_TRUE(after.premium);

  // A premium flag of the wrong type reads as false and a null list as empty, but a list that is
  // text or an object throws, which the controller can then report as a failed load.
  EXPECT_FALSE(QuestBoard::fromJson({{"premium", "yes"}}).premium);
  EXPECT_TRUE(QuestBoard::fromJson({{"quests", QJsonValue::Null}}).quests.isEmpty());
  EXPECT_THROW(QuestBoard::fromJson({{"quests", "many"}}), JsonTypeError);
  EXPECT_THROW(QuestBoard::fromJson({{"quests", QJsonObject{}}}), JsonTypeError);
}

TEST(QuestTexts, TitlesAndClaimMessages) {
  EXPECT_EQ(questTitle("msg3"), L10n::t("quest_msg3"));
  EXPECT_EQ(questTitle("weekly_active"), L10n::t("quest_weekly_active"));
  EXPECT_EQ(questTitle("daily_special"), "daily_special") << "an unknown id shows as sent";
  // Comparing with L10n alone would not show that a known id avoids the fallback, where the id
  // itself is the title.
  EXPECT_NE(questTitle("msg3"), "msg3");
  const QString balance = L10n::t("quests_balance");
  struct Case {
    QuestClaim claim;
    QString text;
  };
  // The status decides first: the last row carries a balance of 9 and a gain of 5, yet 500 gives
  // the failure text. With 200 the balance part depends on whether a balance is present and not on
  // its size, so a balance of 0 is still shown. A time-out (408) and no reply (0) share the
  // general failure text.
  const QList<Case> cases{
      {{qint64(580), 30, 200}, "+30 🪙  ·  " + balance + ": 580"},
      {{std::nullopt, 30, 200}, "+30 🪙"},
      {{qint64(0), 0, 200}, "+0 🪙  ·  " + balance + ": 0"},
      {{std::nullopt, 0, 403}, L10n::t("quests_premium_locked")},
      {{std::nullopt, 0, 409}, L10n::t("quests_not_ready")},
      {{std::nullopt, 0, 408}, L10n::t("quests_claim_failed")},
      {{std::nullopt, 0, 0}, L10n::t("quests_claim_failed")},
      {{qint64(9), 5, 500}, L10n::t("quests_claim_failed")},
  };
  for (const Case& c : cases) EXPECT_EQ(questClaimMessage(c.claim), c.text) << c.claim.status;
}

namespace {

// Sets the demo board before each test body, so the first read of the controller already has a
// reply to load.
class QuestsControllerTest : public ServiceClientEnv {
 protected:
  void SetUp() override { service.on("GET", "/quests", FakeReply::json(demoBoard())); }
  // Waits for the first load to end, whether in data or in an error, so failure tests can use it
  // too. The check is an EXPECT because gtest's ASSERT macros cannot be used in a function that
  // returns a value.
  std::shared_ptr<QuestsController> loaded() {
    auto c = container->read(questsControllerProvider);
    EXPECT_TRUE(spinUntil([&] { return !c->state().isLoading(); }));
    return c;
  }
  // Gives the first quest with this id, or null when the board has none. It reads value(), so the
  // state must hold data.
  static const QuestItem* itemOf(const QuestsController& c, const char* id) {
    for (const QuestItem& q : c.state().value().quests) {
      if (q.id == QLatin1String(id)) return &q;
    }
    return nullptr;
  }
};

}  // namespace

TEST_F(QuestsControllerTest, AFailedFirstLoadIsAnErrorAndRetryLoadsAgain) {
  // The three ways a load can fail: an error status, no reply, and a reply that arrives but whose
  // "quests" is a number, which the parsing refuses.
  for (FakeReply failing : {FakeReply::error("down", 500), FakeReply::dropped(), FakeReply::json(QJsonObject{{"quests", 5}})}) {
    service.on("GET", "/quests", failing);
    auto c = loaded();
    EXPECT_TRUE(c->state().hasError());
    service.on("GET", "/quests", FakeReply::json(demoBoard()));
    // The good reply is in place before the reload starts; awaiting it means the state can be
    // checked without spinning.
    await(c->reload());
    ASSERT_TRUE(c->state().hasData());
    EXPECT_EQ(c->state().value().quests.size(), 5);
    // The next round needs a first load of its own. With this controller still in use its state
    // would hold the board just loaded, and hasError() would be false.
    c.reset();
  }
  auto c = loaded();
  service.on("GET", "/quests", FakeReply::error("down", 503));
  // After a good load, resync() must leave the data readable even though its own read gets a 503.
  await(c->resync());
  EXPECT_EQ(c->state().value().quests.size(), 5) << "a failed refresh leaves the list";
}

TEST_F(QuestsControllerTest, AClaimAppliesOnlyWhatItsReplySays) {
  struct Case {
    const char* name;
    FakeReply reply;
    QuestClaim claim;
    bool claimed;
    int reads;  // of "/quests" after the claim
  };
  // A 200 marks the quest claimed even when the body names neither gain nor balance; those then
  // read as 0 and as absent. No other status marks it.
  const QList<Case> cases{
      {"200", FakeReply::json(QJsonObject{{"granted", 30}, {"balance", 530}}), {qint64(530), 30, 200}, true, 1},
      {"200 without balance or gain", FakeReply::json(QJsonObject{{"ok", true}}), {std::nullopt, 0, 200}, true, 1},
      {"403", FakeReply::error("premium_required", 403), {std::nullopt, 0, 403}, false, 1},
      {"409 reads the board again", FakeReply::error("not_ready", 409), {std::nullopt, 0, 409}, false, 2},
      {"500", FakeReply::error("x", 500), {std::nullopt, 0, 500}, false, 1},
      {"no reply", FakeReply::dropped(), {std::nullopt, 0, 0}, false, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The log is emptied before loaded(), so the first load counts as a read: 1 means the claim
    // caused none, and 2 means the 409 caused one more. That second read returns the same demo
    // board, which is why msg3 stays unclaimed there.
    service.clearLog();
    auto c = loaded();
    service.on("POST", "/quests/claim", k.reply);
    EXPECT_EQ(await(c->claim("msg3")), k.claim);
    EXPECT_EQ(service.last("POST", "/quests/claim")->jsonObject(), QJsonObject({{"id", "msg3"}}));
    EXPECT_EQ(itemOf(*c, "msg3")->claimed, k.claimed);
    EXPECT_TRUE(itemOf(*c, "word1")->claimed) << "other quests keep their state";
    EXPECT_FALSE(itemOf(*c, "play1")->claimed);
    EXPECT_EQ(service.count("GET", "/quests"), k.reads);
    c.reset();
  }
}

TEST_F(QuestsControllerTest, ATimedOutClaimAnswers408AndChangesNothing) {
  auto c = loaded();
  const QuestBoard before = c->state().value();
  // The helper times out a write that yields a PostJsonResult, so the claim's status is wrapped in
  // one with an empty body.
  const std::optional<PostJsonResult> got = writeTimingOut("/quests/claim", [&]() -> QCoro::Task<PostJsonResult> {
    const QuestClaim claim = co_await c->claim("msg3");
    co_return PostJsonResult{{}, claim.status};
  });
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, 408);
  // Compares the whole board, so a mark set before the reply and not taken back would show here.
  EXPECT_EQ(c->state().value(), before);
}

// Two claims cross: the one sent first answers last with the smaller balance,
// which is no longer the wallet's.
TEST_F(QuestsControllerTest, AnOlderBalanceLandingLastIsLeftOut) {
  auto c = loaded();
  // The first claim is left waiting while the second is sent and answered.
  service.on("POST", "/quests/claim", FakeReply::held());
  std::optional<QuestClaim> first;
  auto pending = launch([&]() -> QCoro::Task<> { first = co_await c->claim("msg3"); });
  // The first request must have arrived before the reply for this path changes, or it could be
  // given the second claim's reply.
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  service.on("POST", "/quests/claim", FakeReply::json(QJsonObject{{"granted", 60}, {"balance", 590}}));
  EXPECT_EQ(await(c->claim("premium_bonus")), (QuestClaim{qint64(590), 60, 200}));
  // The numbers fit a wallet of 500: the first claim makes it 530 and the second 590. When 530
  // lands last, showing it would take the balance back by 60, so the claim keeps its gain of 30
  // and reports no balance.
  service.releaseHeld(FakeReply::json(QJsonObject{{"granted", 30}, {"balance", 530}}));
  ASSERT_TRUE(spinUntil([&] { return first.has_value(); }));
  EXPECT_EQ(*first, (QuestClaim{std::nullopt, 30, 200}));
  EXPECT_TRUE(itemOf(*c, "msg3")->claimed) << "the rest of the reply still applies";
  EXPECT_TRUE(itemOf(*c, "premium_bonus")->claimed);
}

namespace {

class QuestsPageTest : public QuestsControllerTest {
 protected:
  void SetUp() override {
    QuestsControllerTest::SetUp();
    service.on("GET", "/referrals/me", FakeReply::json(QJsonObject{{"code", "DEMO-INVITE"}, {"referred", 4}, {"earned", 250},
                                                                   {"reward", 250}, {"welcome", 100}}));
  }
  // Shows the page in a window and waits for the list, so it suits loads that succeed. The window
  // is the page's parent: opening again replaces the window and deletes the page before it, along
  // with any widget pointers a test took from it.
  QuestsPage* open(bool withPremiumPage = true) {
    window = std::make_unique<QWidget>();
    window->resize(820, 560);
    std::function<void(const QString&)> premium;
    // Without this callback the function passed on stays empty, which is how the page learns that
    // there is no premium page to lead to.
    if (withPremiumPage) premium = [this](const QString& to) { pushed << to; };
    page = new QuestsPage(container->read(questsControllerProvider), container->read(referralsControllerProvider), {},
                          premium, window.get());
    page->resize(window->size());
    window->show();
    EXPECT_TRUE(spinUntil([&] { return page->findChild<QWidget*>("quests_list") != nullptr; }));
    settlePosted();
    return page;
  }
  QWidget* card(const char* id) const {
    for (QWidget* c : page->findChildren<QWidget*>("quest_card")) {
      if (c->property("questId").toString() == QLatin1String(id)) return c;
    }
    return nullptr;
  }
  // Looks the button up anew at each call, as a new board can replace or drop cards. Null means
  // the quest has no card, and tests wait for that to see a quest leave the list.
  QPushButton* actionOf(const char* id) const {
    QWidget* c = card(id);
    return c ? c->findChild<QPushButton*>("quest_action") : nullptr;
  }
  // The last bar found is taken as the newest; an empty text means no bar was shown.
  QString snackText() const {
    const auto bars = window->findChildren<QWidget*>("snackBar");
    return bars.isEmpty() ? QString() : bars.last()->findChild<QLabel*>("snackText")->text();
  }
  // The list's parts from the top, by name; the rows built as the view comes
  // near them sit in unnamed blocks of their own.
  QStringList order() const { return partsOf(page->findChild<QWidget*>("quests_list")); }
  // Follows the parent's child order, not y positions. isHidden() tells whether a widget itself is
  // hidden, whatever its parents are, so a hint that exists but is hidden is left out. Unnamed
  // blocks and "quests_rows" are opened up in place, while other named parts stand as one entry.
  static QStringList partsOf(QWidget* parent) {
    QStringList out;
    for (QObject* child : parent->children()) {
      auto* w = qobject_cast<QWidget*>(child);
      if (!w || w->isHidden()) continue;
      if (w->objectName().isEmpty() || w->objectName() == "quests_rows") {
        out << partsOf(w);
        continue;
      }
      out << (w->objectName() == "quest_card" ? w->property("questId").toString() : w->objectName());
    }
    return out;
  }

  // Owns the page through Qt's parent link; the page pointer below is borrowed from it.
  std::unique_ptr<QWidget> window;
  QuestsPage* page = nullptr;
  QStringList pushed;
};

}  // namespace

TEST_F(QuestsPageTest, TheListShowsTheCardTheHintAndBothPeriodsInOrder) {
  open();
  // The referral card comes from a request of its own, so the list can be ready before the card
  // is.
  ASSERT_TRUE(spinUntil([&] {
    auto* card = page->findChild<QWidget*>("referral_card");
    return card && card->isVisibleTo(page);
  }));
  // word1 comes before weekly_active although the board sent it after: the daily section is drawn
  // whole, then the weekly one.
  EXPECT_EQ(order(), QStringList({"quests_referral_slot", "quests_premium_hint", "quests_section", "msg3", "play1",
                                  "premium_bonus", "word1", "quests_section", "weekly_active"}));
  auto* hint = page->findChild<QPushButton*>("quests_premium_hint");
  EXPECT_EQ(hint->accessibleName(), L10n::t("premium"));
  ASSERT_TRUE(clickAsUser(hint));
  EXPECT_EQ(pushed, QStringList({"/premium?active=false"}));

  EXPECT_TRUE(actionOf("msg3")->isEnabled());
  EXPECT_EQ(actionOf("msg3")->text(), L10n::t("quests_claim"));
  EXPECT_FALSE(actionOf("play1")->isEnabled()) << "not complete";
  EXPECT_EQ(actionOf("word1")->text(), L10n::t("quests_claimed"));
  EXPECT_FALSE(actionOf("word1")->isEnabled());
  EXPECT_EQ(actionOf("premium_bonus")->text(), L10n::t("quests_premium")) << "locked without premium";
  // The locked quest's button stays clickable, but it opens the premium page instead of sending a
  // claim.
  ASSERT_TRUE(clickAsUser(actionOf("premium_bonus")));
  EXPECT_EQ(pushed.last(), "/premium?active=false");
  EXPECT_NE(card("premium_bonus")->findChild<QLabel*>("quest_premium_badge"), nullptr);
  const QProgressBar* weekly = card("weekly_active")->findChild<QProgressBar*>("quest_progress");
  // The bar counts in thousandths: 7 of 20 is 0.35, so 350.
  EXPECT_EQ(weekly->value(), 350);
  EXPECT_EQ(card("weekly_active")->findChild<QLabel*>("quest_count")->text(), "7/20");

  // A pointer cannot pull the list: the bar's refresh reads the board again.
  service.on("GET", "/quests", FakeReply::json(board(false, {quest("msg3", "daily", 3, 3, true, true)})));
  ASSERT_TRUE(clickAsUser(page->findChild<QToolButton*>("quests_refresh")));
  // play1 is missing from the new board, so its card going away shows that the list was redrawn.
  ASSERT_TRUE(spinUntil([&] { return actionOf("play1") == nullptr; }));
  EXPECT_EQ(actionOf("msg3")->text(), L10n::t("quests_claimed"));
}

TEST_F(QuestsPageTest, APremiumUserSeesNoHintAndClaimsPremiumQuestsLikeAnyOther) {
  // Replaces the reply from SetUp() and must come before open(), which starts the load.
  service.on("GET", "/quests", FakeReply::json(demoBoard(true)));
  open();
  EXPECT_EQ(page->findChild<QWidget*>("quests_premium_hint"), nullptr);
  EXPECT_EQ(actionOf("premium_bonus")->text(), L10n::t("quests_claim"));
  EXPECT_TRUE(actionOf("premium_bonus")->isEnabled());
  EXPECT_NE(card("premium_bonus")->findChild<QLabel*>("quest_premium_badge"), nullptr) << "the badge stays";
}

TEST_F(QuestsPageTest, AnEmptyBoardShowsTheCardTheHintAndTheEmptyText) {
  service.on("GET", "/quests", FakeReply::json(board(false, {})));
  open();
  ASSERT_TRUE(spinUntil([&] { return order().contains("quests_referral_slot") && page->findChild<QWidget*>("referral_card")->isVisibleTo(page); }));
  EXPECT_EQ(order(), QStringList({"quests_referral_slot", "quests_premium_hint", "quests_empty"}));
}

TEST_F(QuestsPageTest, WithoutThePremiumPageNothingLeadsThere) {
  open(false);
  // Here the hint is built and then hidden, so it must be found; for a premium user it is not
  // built at all.
  EXPECT_TRUE(page->findChild<QWidget*>("quests_premium_hint")->isHidden());
  EXPECT_TRUE(actionOf("premium_bonus")->isHidden());
}

// A second press while the first claim is out sends nothing more; the snack
// tells the gain and the balance the reply gave.
TEST_F(QuestsPageTest, AClaimButtonStaysBusyUntilItsReply) {
  open();
  service.on("POST", "/quests/claim", FakeReply::held());
  ASSERT_TRUE(clickAsUser(actionOf("msg3")));
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  settlePosted();
  EXPECT_TRUE(page->claiming("msg3"));
  EXPECT_FALSE(actionOf("msg3")->isEnabled());
  // Sends the press straight to the disabled button; the count below shows that no second claim
  // came of it.
  QTest::mouseClick(actionOf("msg3"), Qt::LeftButton);
  settlePosted();
  EXPECT_EQ(service.count("POST", "/quests/claim"), 1);
  service.releaseHeld(FakeReply::json(QJsonObject{{"granted", 30}, {"balance", 530}}));
  // The card may be looked up while the rows are being rebuilt, so null is checked before the
  // text.
  ASSERT_TRUE(spinUntil([&] { return actionOf("msg3") && actionOf("msg3")->text() == L10n::t("quests_claimed"); }));
  EXPECT_FALSE(page->claiming("msg3"));
  EXPECT_EQ(snackText(), "+30 🪙  ·  " + L10n::t("quests_balance") + ": 530");

  service.on("POST", "/quests/claim", FakeReply::error("premium_required", 403));
  // With premium on the board the button claims instead of leading to the premium page, which is
  // what lets the 403 reach it. The resync is awaited so that the click meets the new state.
  service.on("GET", "/quests", FakeReply::json(demoBoard(true)));
  await(container->read(questsControllerProvider)->resync());
  ASSERT_TRUE(clickAsUser(actionOf("premium_bonus")));
  ASSERT_TRUE(spinUntil([&] { return snackText() == L10n::t("quests_premium_locked"); }));
  EXPECT_TRUE(actionOf("premium_bonus")->isEnabled()) << "a refusal frees the button";
}

TEST_F(QuestsPageTest, AFailedLoadShowsItsRetry) {
  service.on("GET", "/quests", FakeReply::error("down", 500));
  window = std::make_unique<QWidget>();
  // Built by hand because open() waits for a list that a failed load does not make. The page is
  // also given no referrals controller here.
  page = new QuestsPage(container->read(questsControllerProvider), nullptr, {}, {}, window.get());
  page->resize(820, 560);
  window->resize(820, 560);
  window->show();
  ASSERT_TRUE(spinUntil([&] { return page->findChild<QPushButton*>("loadFailedRetry") != nullptr; }));
  EXPECT_EQ(page->findChild<QLabel*>("loadFailedMessage")->text(), L10n::t("quests_load_failed"));
  service.on("GET", "/quests", FakeReply::json(demoBoard()));
  ASSERT_TRUE(clickAsUser(page->findChild<QPushButton*>("loadFailedRetry")));
  EXPECT_TRUE(spinUntil([&] { return page->findChild<QWidget*>("quests_list") != nullptr; }));
}

TEST_F(QuestsPageTest, ServiceTextsShowAsPlainText) {
  // An unknown id becomes the title as sent, which brings the markup into the label. With Qt's
  // automatic text format the label could take the tags for rich text and draw bold letters.
  service.on("GET", "/quests", FakeReply::json(board(true, {quest("<b>bold</b>", "daily", 0, 1, false)})));
  open();
  auto* title = page->findChild<QLabel*>("quest_title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "<b>bold</b>");
  EXPECT_EQ(title->textFormat(), Qt::PlainText);
}

TEST_F(QuestsPageTest, Shots) {
  // Fails instead of skipping when no pictures were asked for.
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  QuestsPage* shown = nullptr;
  expectShots(saveShots({"quests",
                         [&](QWidget* host) {
                           // Kept outside the callback so that the waiting step below can look
                           // into the same page.
                           shown = new QuestsPage(container->read(questsControllerProvider),
                                                  container->read(referralsControllerProvider), [] {},
                                                  [](const QString&) {}, host);
                           return shown;
                         },
                         {QSize(820, 560), QSize(1400, 900)},
                         [&] {
                           spinUntil([&] { return shown->findChild<QWidget*>("quests_list") != nullptr; });
                           // The list alone is not enough: the referral card arrives by its own
                           // request and would be missing from the picture.
                           spinUntil([&] {
                             auto* card = shown->findChild<QWidget*>("referral_card");
                             return card && card->isVisibleTo(shown);
                           });
                           QApplication::processEvents();
                         }}),
              2);
}

// The keys walk the list as it reads: the referral card, made before the list
// it moves into, comes first, then the hint and the quests from the top.
TEST_F(QuestsPageTest, TheKeysWalkTheListFromTheTop) {
  open();
  ASSERT_TRUE(spinUntil([&] {
    auto* card = page->findChild<QWidget*>("referral_card");
    return card && card->isVisibleTo(page);
  }));
  QWidget* list = page->findChild<QWidget*>("quests_list");
  QList<int> tops;
  QWidget* w = page;
  // The focus chain is a ring, so the walk ends on coming back to the page; the limit of 200 stops
  // it if that does not happen.
  for (int step = 0; step < 200; ++step) {
    w = w->nextInFocusChain();
    if (w == page) break;
    // Keeps the widgets inside the list that the Tab key can really reach: visible, enabled and
    // with a policy that takes Tab.
    if (!list->isAncestorOf(w) || !w->isVisibleTo(page) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) continue;
    // Measured against the list itself, so widgets nested at different depths can be compared.
    tops << w->mapTo(list, QPoint(0, 0)).y();
  }
  // An empty or single-entry list counts as sorted, so the order check below would prove nothing
  // without this. Equal tops pass, as with two buttons side by side.
  ASSERT_GE(tops.size(), 3) << "the card's copy, the hint and a claim take the keys";
  EXPECT_TRUE(std::is_sorted(tops.begin(), tops.end())) << "the keys jump about the list";
}
