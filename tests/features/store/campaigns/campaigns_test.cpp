/*
 * Checks the campaign banner and the parsing rules beneath it. The plain test calls the id, route
 * and choice functions directly, while the fixture tests script a reply for GET /campaigns on the
 * fake service and then open a real banner over the shared controller. The reply has to be
 * scripted before the banner opens, because opening waits for the load to end. Clicks on the
 * banner leave traces in two places, the list of visited routes and the stored preferences, and
 * the tests read both.
 */
#include "features/store/campaigns/campaigns_providers.h"
#include "features/store/campaigns/domain/campaign.h"
#include "features/store/campaigns/presentation/widgets/campaign_banner.h"
#include "features/store/campaigns/presentation/controllers/campaigns_controller.h"

#include "core/app_kernel/memory_preferences_store.h"
#include "core/app_kernel/prefs.h"
#include "features/community/channels/guild_admin_test_env.h"
#include "shared/view_shots.h"
#include "shared/widgets/elided_label.h"
#include "support/user_click.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QToolButton>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class CampaignBannerTest : public GuildAdminEnv {
 protected:
  // Waits until preferences are ready, so that the first banner can already read its dismissals.
  // The store starts empty, so nothing is dismissed when a test begins.
  CampaignBannerTest() { await(Prefs::init(std::make_shared<MemoryPreferencesStore>(QJsonObject{}))); }
  // The list of routes is declared after the host and would be destroyed before it. Resetting the
  // host here deletes the banner while the list its callback appends to, and the base environment,
  // still exist.
  ~CampaignBannerTest() override { host.reset(); }

  // The host owns the banner as its parent, so the returned pointer lasts until the next call,
  // which replaces the host, or until the fixture ends.
  CampaignBanner* open() {
    host = std::make_unique<QWidget>();
    host->resize(820, 120);
    auto* banner = new CampaignBanner(read(campaignsControllerProvider), [this](const QString& to) { went << to; }, host.get());
    banner->setGeometry(0, 0, 820, 120);
    host->show();
    spinUntil([&] { return !read(campaignsControllerProvider)->state().isLoading(); });
    // The controller has finished by now, but the widget may still have queued events to handle
    // before its labels can be looked up.
    QApplication::processEvents();
    return banner;
  }
  // Visibility is judged relative to the host, so a hidden label of the same name is passed over.
  // With no visible title the result is a null string.
  QString title() const {
    for (auto* l : host->findChildren<QLabel*>("campaign_title")) {
      if (l->isVisibleTo(host.get())) return l->text();
    }
    return {};
  }

  std::unique_ptr<QWidget> host;
  QStringList went;
};

// The text entry between the two objects must be skipped without losing its neighbours. The two
// routes cover both outcomes: a store path padded with spaces, and a web address that gives no
// route.
QJsonObject twoCampaigns() {
  return QJsonObject{{"campaigns", QJsonArray{QJsonObject{{"id", 3}, {"title", "Sale"}, {"ctaRoute", " /store "}},
                                              "junk",
                                              QJsonObject{{"id", 7}, {"title", "News"}, {"ctaRoute", "https://x.example"}}}}};
}

}  // namespace

TEST(CampaignRulesTest, DismissedIdsRouteAndChoice) {
  // Only whole numbers survive the split on commas: "x" and the gap between the two commas are
  // dropped, leaving 3 and 7.
  EXPECT_EQ(parseDismissedCampaigns("3,x,,7"), (QList<qint64>{3, 7}));
  EXPECT_EQ(parseDismissedCampaigns(""), QList<qint64>{});
  EXPECT_EQ(storedDismissedCampaigns({3, 7, 12}), "3,7,12");
  EXPECT_EQ(campaignRoute(Campaign{1, "", "", "", "", " /store "}), QString("/store"));
  EXPECT_EQ(campaignRoute(Campaign{1, "", "", "", "", "https://x.example"}), std::nullopt);
  EXPECT_EQ(campaignRoute(Campaign{}), std::nullopt);
  // Neither object has an id, so both read as 0 and a dismissed 0 matches them both.
  const QList<Campaign> noIds{Campaign::fromJson({{"title", "a"}}), Campaign::fromJson({{"title", "b"}})};
  EXPECT_EQ(pickCampaign(noIds, {}), noIds[0]);
  EXPECT_EQ(pickCampaign(noIds, {0}), std::nullopt) << "without ids, one dismissal hides them all";
  // The fraction is cut off, not rounded (4.9 gives 4), and a numeric title does not stop the
  // entry from being read.
  EXPECT_EQ(Campaign::fromJson({{"id", 4.9}, {"title", 12}}).id, 4);
}

TEST_F(CampaignBannerTest, DismissingShowsTheNextAndIsRemembered) {
  service.on("GET", "/campaigns", FakeReply::json(twoCampaigns()));
  open();
  EXPECT_EQ(title(), "Sale");
  ASSERT_TRUE(clickAsUser(host->findChild<QWidget*>("campaign_box")));
  EXPECT_EQ(went, QStringList({"/store"})) << "the trimmed route";
  ASSERT_TRUE(clickAsUser(host->findChild<QToolButton*>("campaign_dismiss")));
  QApplication::processEvents();
  EXPECT_EQ(title(), "News");
  // Only the dismissed id 3 is stored; showing campaign 7 in its place adds nothing.
  EXPECT_EQ(Prefs::getString("dismissedCampaigns"), QString("3"));
  went.clear();
  ASSERT_TRUE(clickAsUser(host->findChild<QWidget*>("campaign_box")));
  EXPECT_TRUE(went.isEmpty()) << "a web address makes the banner inert";
  EXPECT_EQ(host->findChild<QWidget*>("campaign_chevron"), nullptr);

  // Another banner (the frame rebuilt) reads the list once and the dismissals.
  open();
  // Id 3 is still in the preferences, so the new banner goes straight to campaign 7. The
  // controller outlived the first banner, hence the single request.
  EXPECT_EQ(title(), "News");
  EXPECT_EQ(service.count("GET", "/campaigns"), 1);
}

TEST_F(CampaignBannerTest, AFailedFetchShowsNothing) {
  service.on("GET", "/campaigns", FakeReply::error("down", 500));
  CampaignBanner* banner = open();
  // A null string compares equal to an empty one in Qt, so this holds when no title label exists.
  // The next check shows that the box was not built at all.
  EXPECT_EQ(title(), "");
  EXPECT_EQ(banner->findChild<QWidget*>("campaign_box"), nullptr);
}

// A title longer than the banner is cut on one line and the body on two;
// the chevron and the close button stay whole inside the banner.
TEST_F(CampaignBannerTest, LongTextsAreCutAndTheControlsStayInside) {
  const QString longTitle = QString("A very long announcement title ").repeated(8);
  const QString longBody = QString("Every frame and name colour is cheaper this week only. ").repeated(8);
  service.on("GET", "/campaigns",
             FakeReply::json(QJsonObject{{"campaigns", QJsonArray{QJsonObject{{"id", 3}, {"title", longTitle}, {"badge", "SALE"},
                                                                              {"body", longBody}, {"ctaRoute", "/store"}}}}}));
  open();
  // What shows of the banner is the width its frame gives it.
  const QRect inside = host->rect();
  for (const char* name : {"campaign_dismiss", "campaign_chevron", "campaign_badge"}) {
    auto* control = host->findChild<QWidget*>(name);
    ASSERT_NE(control, nullptr) << name;
    // A control's position is relative to its own parent, so it is mapped to the host before the
    // two rectangles are compared.
    const QRect at(control->mapTo(host.get(), QPoint(0, 0)), control->size());
    EXPECT_TRUE(inside.contains(at)) << name << " is pushed out of the banner";
  }
  auto* title = host->findChild<ElidedLabel*>("campaign_title");
  ASSERT_NE(title, nullptr);
  ASSERT_EQ(title->shownLines().size(), 1);
  EXPECT_TRUE(title->shownLines().first().endsWith(QChar(0x2026)));
  EXPECT_EQ(title->text(), longTitle) << "the whole title stays readable to assistive tools";
  auto* body = host->findChild<ElidedLabel*>("campaign_body");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->shownLines().size(), 2);
  // Two text lines plus two pixels of slack.
  EXPECT_LE(body->height(), body->fontMetrics().lineSpacing() * 2 + 2);
}

TEST_F(CampaignBannerTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  service.on("GET", "/campaigns",
             FakeReply::json(QJsonObject{{"campaigns", QJsonArray{QJsonObject{{"id", 3}, {"title", "Winter sale"},
                                                                              {"body", "Frames and name colours at half price this week."},
                                                                              {"badge", "SALE"}, {"color", "#F0B232"},
                                                                              {"ctaRoute", "/store"}}}}}));
  // Loads the campaign before any picture is taken, so each banner is built over data that is
  // already there.
  read(campaignsControllerProvider)->ensureLoaded();
  spinUntil([&] { return !read(campaignsControllerProvider)->state().isLoading(); });
  expectShots(saveShots({"campaign_banner",
                         [&](QWidget* host) {
                           return new CampaignBanner(read(campaignsControllerProvider), [](const QString&) {}, host);
                         },
                         {QSize(820, 64), QSize(1400, 64)}}),
              2);
}
