/*
 * Checks searching direct messages, from the JSON of a hit to the page that a tapped result asks
 * to open. The first test maps hits to labels and targets without a page. The others open an
 * inbox, answer the search prompt, and inspect the request and the result sheet. The last renders
 * the sheet directly from ready-made hits.
 */
#include "core/app_kernel/app_settings.h"
#include "core/app_kernel/l10n.h"
#include "features/social/dm/presentation/pages/dm_inbox_page.h"
#include "features/social/dm/presentation/views/dm_search_results.h"

#include "features/identity/friends/social_page_env.h"
#include "shared/view_shots.h"
#include "shared/widgets/spinner.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QToolButton>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Fields that are not listed stay absent from the object instead of being empty, which is what the
// fallback cases below depend on.
QJsonObject searchHitJson(std::initializer_list<std::pair<const char*, const char*>> fields) {
  QJsonObject o;
  for (const auto& [k, v] : fields) o.insert(k, v);
  return o;
}

class DmSearchTest : public SocialPageEnv {
 protected:
  DmSearchTest() {
    AppSettings::resetForTesting();
    // The inbox needs both lists to finish its first load; their content plays no part in the
    // search.
    service.on("GET", "/dm/conversations", FakeReply::json(QJsonArray{QJsonObject{{"username", "ada"}}}));
    service.on("GET", "/dm/groups", FakeReply::json(QJsonArray{}));
  }
  ~DmSearchTest() override { AppSettings::resetForTesting(); }

  std::unique_ptr<DMInboxPage> open() {
    auto page = std::make_unique<DMInboxPage>(*container, "tok", "demo");
    page->resize(1000, 600);
    page->show();
    EXPECT_TRUE(spinUntil([&] { return page->loads() == 1 && !page->findChild<Spinner*>(); }));
    settle();
    return page;
  }

  // Runs the search with `query` typed into the dialog; answers the sheet's
  // content, or null when none opened.
  QWidget* search(DMInboxPage& page, const QString& query) {
    bool done = false;
    auto run = launch([&]() -> QCoro::Task<> {
      co_await page.searchMessages();
      done = true;
    });
    // The prompt exists only while searchMessages() is suspended, so the search is launched first
    // and answered here.
    answerPrompt("search_dms_dialog", {query});
    EXPECT_TRUE(spinUntil([&] { return done; }));
    // Looks below the window, not the page, and accepts only a visible sheet: a hidden one left
    // from an earlier search must not pass for a new result.
    for (QWidget* w : page.window()->findChildren<QWidget*>("dm_search_results")) {
      if (w->isVisible()) return w;
    }
    return nullptr;
  }
};

}  // namespace

TEST(DmSearchHitTest, LabelAndTargetFollowKindAndPeer) {
  struct Case {
    QJsonObject json;
    bool group;
    QString label;
    QString target;
  };
  // The label is the channel name if there is one, otherwise the peer. The target is built from
  // the peer, so a hit without one has a label but an empty target. In "Raid & co" the ampersand
  // must become %26, or it would end the title value in the query. A hit with no kind counts as
  // not being a group.
  const QList<Case> cases{
      {searchHitJson({{"kind", "dm"}, {"peer", "ada lovelace"}, {"username", "ada"}, {"text", "hi"}}), false,
       "ada lovelace", "/dm/ada%20lovelace"},
      {searchHitJson({{"kind", "group"}, {"peer", "g7"}, {"username", "bob"}}), true, "g7", "/group/g7?title=g7"},
      {searchHitJson({{"kind", "group"}, {"peer", "g7"}, {"channelName", "Raid & co"}}), true, "Raid & co",
       "/group/g7?title=Raid%20%26%20co"},
      {searchHitJson({{"kind", "dm"}, {"channelName", "lost"}}), false, "lost", ""},
      {searchHitJson({}), false, "", ""}};
  for (const Case& c : cases) {
    const DmSearchHit hit = DmSearchHit::fromJson(c.json);
    EXPECT_EQ(hit.group, c.group) << c.label.toStdString();
    EXPECT_EQ(hit.label, c.label);
    EXPECT_EQ(hit.target, c.target) << c.label.toStdString();
  }
  EXPECT_EQ(dmSearchHeader("raid", 3), "🔍 \"raid\" — 3 " + t("results_word"));
}

TEST_F(DmSearchTest, ResultsOpenInASheetAndATapPushesWithoutReloading) {
  auto page = open();
  ASSERT_TRUE(page->findChild<QToolButton*>("search_dms_button"));
  // The first hit has a peer and can be opened; the second lacks one and cannot.
  service.on("GET", "/messages/search",
             FakeReply::json(QJsonObject{{"messages", QJsonArray{
                 searchHitJson({{"kind", "group"}, {"peer", "g1"}, {"username", "bob"}, {"text", "raid at 9"}}),
                 searchHitJson({{"kind", "dm"}, {"username", "ada"}, {"text", "no peer"}})}}}));
  QSignalSpy pushed(page.get(), &DMInboxPage::pushRequested);
  QWidget* sheet = search(*page, "  raid ");
  ASSERT_TRUE(sheet);
  const auto request = service.last("GET", "/messages/search");
  EXPECT_EQ(request->query.queryItemValue("scope"), "dm");
  // The blanks typed around the word are not sent.
  EXPECT_EQ(request->query.queryItemValue("q"), "raid");
  EXPECT_EQ(sheet->findChild<QLabel*>("dm_search_header")->text(), dmSearchHeader("raid", 2));
  const auto rows = sheet->findChildren<QWidget*>("dm_search_row");
  ASSERT_EQ(rows.size(), 2);
  // Author first, then the label, which falls back to the peer g1 because the hit has no channel
  // name.
  EXPECT_EQ(rows[0]->accessibleName(), "bob · g1");
  // Tapped first on purpose: its empty target must push nothing, so the single push counted
  // afterwards belongs to the other row.
  click(rows[1]);
  EXPECT_EQ(pushed.size(), 0);
  click(rows[0]);
  ASSERT_EQ(pushed.size(), 1);
  EXPECT_EQ(pushed.first().first().toString(), "/group/g1?title=g1");
  // Returning from a page opened out of the search must leave the list as it is, unlike returning
  // from a page pushed by an inbox row.
  const int loads = page->loads();
  page->hide();
  page->show();
  settle();
  EXPECT_EQ(page->loads(), loads);
}

TEST_F(DmSearchTest, AnEmptyQuerySearchesNothingAndAFailureOpensNoSheet) {
  auto page = open();
  // Blanks trim to nothing, so the prompt is answered and yet no request leaves.
  EXPECT_FALSE(search(*page, "   "));
  EXPECT_EQ(service.count("GET", "/messages/search"), 0);

  service.on("GET", "/messages/search", FakeReply::error("down", 500));
  EXPECT_FALSE(search(*page, "raid"));
  // The failed search did reach the service, which sets it apart from the blank one.
  EXPECT_EQ(service.count("GET", "/messages/search"), 1);

  // A successful reply without a message list counts as zero hits: the sheet opens and says so,
  // where a failure opens none.
  service.on("GET", "/messages/search", FakeReply::json(QJsonObject{}));
  QWidget* sheet = search(*page, "raid");
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(sheet->findChild<QLabel*>("dm_search_none"));
}

TEST_F(DmSearchTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  const QList<DmSearchHit> hits{
      DmSearchHit::fromJson(searchHitJson({{"kind", "group"}, {"peer", "g1"}, {"channelName", "Raid"},
                                           {"username", "bob"}, {"text", "raid at nine, bring potions"}})),
      DmSearchHit::fromJson(searchHitJson({{"kind", "dm"}, {"peer", "ada"}, {"username", "ada"}, {"text", "raid?"}}))};
  ShotSpec spec{"dm_search_results",
                [hits](QWidget* host) {
                  QWidget* w = buildDmSearchResults("raid", hits, {});
                  // Built without a parent, the widget gets its owner only here.
                  w->setParent(host);
                  return w;
                },
                {QSize(820, 560)}, [] {}};
  expectShots(saveShots(spec), 1);
}
