// A reply of 10,000 quests, season tiers, referral tiers or gift codes opens
// its page with only the rows near the view made, and scrolling on makes
// more: no page builds a widget tree for every row at once (the stall is
// measured in bench/store_lists_bench).
#include "features/store/gift/presentation/gift_page.h"
#include "features/store/quests/presentation/pages/quests_page.h"
#include "features/store/quests/quests_providers.h"
#include "features/store/referrals/presentation/pages/referrals_page.h"
#include "features/store/referrals/referrals_providers.h"
#include "features/store/seasonpass/presentation/pages/season_pass_page.h"

#include "support/service_client_env.h"

#include <QApplication>
#include <QJsonArray>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <functional>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// The limits below derive from this number: a fiftieth is 200 widgets and a twenty-fifth is 400.
constexpr int kRows = 10000;

// Even rows are daily and odd ones weekly, so each period gets 5,000 quests. The ids run from q0
// to q9999 and do not repeat.
QJsonObject manyQuests() {
  QJsonArray quests;
  for (int i = 0; i < kRows; ++i) {
    quests.append(QJsonObject{{"id", QStringLiteral("q%1").arg(i)}, {"period", i % 2 ? "weekly" : "daily"}, {"goal", 3},
                              {"progress", 3}, {"reward", 10}, {"completed", true}, {"claimed", false}});
  }
  return QJsonObject{{"premium", true}, {"quests", quests}};
}

// The points and the reached flag agree: tier i needs 10 * i points, so with 40 points the tiers
// for i = 0 to 4 are reached. They are also unclaimed, which gives the claim test below a button
// near the top.
QJsonObject manySeasonTiers() {
  QJsonArray tiers;
  for (int i = 0; i < kRows; ++i) {
    tiers.append(QJsonObject{{"tier", i + 1}, {"points", 10 * i}, {"rewardCoins", 5}, {"reached", i < 5}, {"claimed", false}});
  }
  return QJsonObject{{"points", 40}, {"tiers", tiers}};
}

QJsonObject manyReferralTiers() {
  QJsonArray tiers;
  for (int i = 0; i < kRows; ++i) tiers.append(QJsonObject{{"threshold", i + 1}, {"reward", 5}, {"label", "referral_tier_3"}});
  return QJsonObject{{"code", "ANN-INVITE"}, {"paidCount", 2}, {"tiers", tiers}};
}

// The codes carry no "redeemed" field, and the page is expected to list them all the same.
QJsonObject manyGiftCodes() {
  QJsonArray codes;
  for (int i = 0; i < kRows; ++i) codes.append(QJsonObject{{"code", QStringLiteral("CODE-%1").arg(i)}, {"days", 30}});
  return QJsonObject{{"codes", codes}};
}

class StoreLongListsTest : public ServiceClientEnv {
 protected:
  // The window goes while the base fixture still stands, because the pages in it are built on the
  // fixture's container.
  ~StoreLongListsTest() override { window.reset(); }
  std::unique_ptr<QWidget> window;
};

}  // namespace

TEST_F(StoreLongListsTest, TenThousandRowsOpenWithRowsBuiltInBatchesAsTheViewScrolls) {
  // open builds the page as a child of the host it is given, which then owns it. row and scroll
  // are the object names by which the page's rows and scroll area are found.
  struct Case {
    const char* name;
    const char* path;
    QJsonObject reply;
    std::function<QWidget*(QWidget*)> open;
    const char* row;
    const char* scroll;
  };
  const QList<Case> cases = {
      {"quests", "/quests", manyQuests(),
       [this](QWidget* host) -> QWidget* {
         return new QuestsPage(container->read(questsControllerProvider), nullptr, {}, {}, host);
       },
       "quest_card", "quests_scroll"},
      {"season pass", "/season", manySeasonTiers(),
       [this](QWidget* host) -> QWidget* { return new SeasonPassPage(*container, {}, host); }, "season_tier",
       "season_scroll"},
      {"referrals", "/referrals/me", manyReferralTiers(),
       [this](QWidget* host) -> QWidget* {
         return new ReferralsPage(container->read(referralsControllerProvider), {}, host);
       },
       "invite_tier", "invite_scroll"},
      {"gift codes", "/gift/codes", manyGiftCodes(),
       [this](QWidget* host) -> QWidget* { return new GiftPage(*container, {}, host); }, "gift_code_row", "gift_scroll"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.on("GET", c.path, FakeReply::json(c.reply));
    window = std::make_unique<QWidget>();
    window->resize(820, 560);
    QWidget* shown = c.open(window.get());
    shown->resize(window->size());
    window->show();
    // Counts the row widgets that exist, whether or not they are in view, since the cost lies in
    // making them.
    const auto built = [&] { return int(shown->findChildren<QWidget*>(QString::fromLatin1(c.row)).size()); };
    ASSERT_TRUE(spinUntil([&] { return built() > 0; })) << "the first rows stand";
    // Lets work that is already queued finish, so rows from the opening are not taken later for
    // rows built by scrolling.
    QApplication::processEvents();
    const int first = built();
    EXPECT_LT(first, kRows / 50) << "only a batch or a few of 10,000";
    QScrollArea* scroll = nullptr;
    QScrollBar* bar = nullptr;
    // Runs again on each pass of the wait, because the bar's maximum can move as rows are added.
    // It succeeds at the first growth, so the scrolling stops long before the end of the list.
    const auto toTheEnd = [&] {
      // The page may redraw as later figures come: the scroll area then is a new one.
      scroll = shown->findChild<QScrollArea*>(QString::fromLatin1(c.scroll));
      if (!scroll) return false;
      bar = scroll->verticalScrollBar();
      bar->setValue(bar->maximum());
      QApplication::processEvents();
      return built() > first;
    };
    EXPECT_TRUE(spinUntil(toTheEnd)) << "scrolling to the end builds the next batch";
    EXPECT_LT(built(), kRows / 25);
    // Takes the page down before the next case registers its reply and opens another.
    window.reset();
  }
}

// A claim redraws the season ladder: the rows the reader had scrolled to are
// built again, so the view stays where they were instead of jumping to the top.
TEST_F(StoreLongListsTest, ARedrawKeepsTheRowsTheReaderHadReached) {
  service.on("GET", "/season", FakeReply::json(manySeasonTiers()));
  // The claim's reply holds only the reward and no tiers.
  service.on("POST", "/season/claim", FakeReply::json(QJsonObject{{"reward", 5}}));
  window = std::make_unique<QWidget>();
  window->resize(820, 560);
  auto* page = new SeasonPassPage(*container, {}, window.get());
  page->resize(window->size());
  window->show();
  ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
  const auto built = [&] { return int(page->findChildren<QWidget*>(QStringLiteral("season_tier")).size()); };
  const int first = built();
  // Each jump goes to the end of what is built so far, and the events after it let the next batch
  // be made. Four rounds carry the view well past the opening rows.
  for (int i = 0; i < 4; ++i) {
    QScrollBar* bar = page->findChild<QScrollArea*>(QStringLiteral("season_scroll"))->verticalScrollBar();
    bar->setValue(bar->maximum());
    QApplication::processEvents();
  }
  const int reached = built();
  // Had nothing been added, the last check would hold even for a page that starts over from the
  // top.
  ASSERT_GT(reached, first);
  auto* claim = page->findChild<QPushButton*>(QStringLiteral("season_tier_claim"));
  ASSERT_NE(claim, nullptr);
  claim->click();
  // Both conditions are needed: the request must have gone out, and the page must have finished
  // with its reply, before the rows are counted.
  ASSERT_TRUE(spinUntil([&] { return service.requestsTo("POST", "/season/claim").size() == 1 && !page->claiming(); }));
  // The redraw may build more rows than before but not fewer, as the reader's position needs at
  // least those to exist.
  EXPECT_GE(built(), reached);
}
