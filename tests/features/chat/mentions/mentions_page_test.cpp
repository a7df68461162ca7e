#include "core/app_kernel/l10n.h"
#include "features/chat/mentions/presentation/pages/mentions_page.h"

#include "features/identity/friends/social_page_env.h"
#include "shared/view_shots.h"

#include <QJsonArray>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

QJsonObject mentionJson(const char* by, const char* channelId, const char* channelName, const char* text) {
  return QJsonObject{{"username", by}, {"channelId", channelId}, {"channelName", channelName}, {"text", text}};
}

class MentionsPageTest : public SocialPageEnv {
 protected:
  MentionsPageTest() {
    serve(QJsonArray{mentionJson("ann", "c1", "genel sohbet", "@demo hi"), mentionJson("bob", "c2", "dev", "look")});
  }

  void serve(const QJsonArray& items) {
    service.on("GET", "/mentions", FakeReply::json(QJsonObject{{"mentions", items}}));
  }

  std::unique_ptr<MentionsPage> open() {
    auto page = std::make_unique<MentionsPage>(*container);
    page->resize(820, 560);
    page->show();
    EXPECT_TRUE(spinUntil(
        [&] { return page->findChild<QWidget*>("mentions_list") || page->findChild<QWidget*>("no_mentions"); }));
    settle();
    return page;
  }

  static QStringList titles(QWidget* page) {
    QStringList out;
    for (auto* row : page->findChildren<QWidget*>("mention_row")) out << row->findChild<QLabel*>("row_title")->text();
    return out;
  }
};

}  // namespace

TEST(MentionRouteTest, EncodesOnlyTheChannelName) {
  const QList<std::pair<Mention, QString>> cases{
      {Mention{"ann", "c1", "genel sohbet", ""}, "/channel/c1?name=genel%20sohbet"},
      {Mention{"ann", "c1", "a&b=ç", ""}, "/channel/c1?name=a%26b%3D%C3%A7"},
      {Mention{"ann", "c/2", "", ""}, "/channel/c/2?name="}};
  for (const auto& [mention, route] : cases) EXPECT_EQ(MentionsPage::channelRoute(mention), route);
}

TEST_F(MentionsPageTest, ListsMentionsAndTappingOpensTheChannel) {
  auto page = open();
  EXPECT_EQ(titles(page.get()), (QStringList{"ann • #genel sohbet", "bob • #dev"}));
  QStringList pushed;
  QObject::connect(page.get(), &MentionsPage::pushRequested, [&](const QString& to) { pushed << to; });
  click(page->findChildren<QWidget*>("mention_row").first());
  EXPECT_EQ(pushed, QStringList{"/channel/c1?name=genel%20sohbet"});
}

TEST_F(MentionsPageTest, NotificationsAndReconnectsReloadOtherEventsDoNot) {
  auto page = open();
  const int loads = service.count("GET", "/mentions");
  serve(QJsonArray{mentionJson("cem", "c3", "oyun", "@demo gel")});
  push("NOTIFICATION");
  ASSERT_TRUE(spinUntil([&] { return titles(page.get()) == QStringList{"cem • #oyun"}; }));
  push("__ready");
  push("DM_CREATE");
  settle();
  EXPECT_EQ(service.count("GET", "/mentions"), loads + 2);
}

TEST_F(MentionsPageTest, AFailedReloadKeepsTheListAndAFailedFirstLoadShowsTheEmptyText) {
  auto page = open();
  service.on("GET", "/mentions", FakeReply::error("down", 500));
  await(page->load());
  EXPECT_EQ(titles(page.get()).size(), 2);
  page.reset();

  auto failed = open();
  ASSERT_TRUE(failed->findChild<QLabel*>("no_mentions"));
  EXPECT_EQ(failed->findChild<QLabel*>("no_mentions")->text(), t("no_mentions"));
}

TEST_F(MentionsPageTest, AClosedPageLoadsNoMore) {
  auto page = open();
  const int loads = service.count("GET", "/mentions");
  page.reset();
  push("NOTIFICATION");
  settle();
  EXPECT_EQ(service.count("GET", "/mentions"), loads);
}

TEST_F(MentionsPageTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  ShotSpec spec{"mentions_page", [this](QWidget* host) { return new MentionsPage(*container, host); },
                {QSize(820, 560), QSize(1280, 800)}, [this] { settle(); }};
  expectShots(saveShots(spec), 2);
}
