#include "core/app_kernel/l10n.h"
#include "core/format_helpers/time_format.h"
#include "features/social/notifications/notifications_providers.h"
#include "features/social/notifications/presentation/controllers/notifications_controller.h"
#include "features/social/notifications/presentation/pages/notifications_page.h"

#include "shared/view_shots.h"
#include "features/identity/friends/social_page_env.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QJsonArray>
#include <QToolButton>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

QJsonObject notification(int id, const char* type, const char* body, bool read = false, const char* url = nullptr) {
  QJsonObject n{{"id", id}, {"type", type}, {"body", body}, {"read", read}, {"at", "2026-03-04T05:06:00Z"}};
  if (url) n.insert("url", url);
  return n;
}

class NotificationsPageTest : public SocialPageEnv {
 protected:
  NotificationsPageTest() {
    service.on("GET", "/friends", FakeReply::json(QJsonObject{{"incoming", QJsonArray{"ada"}}}));
    service.on("POST", "/notifications/read", FakeReply::empty());
    serve(QJsonArray{notification(1, "friend_request", "ada"), notification(2, "friend_request", "old"),
                     notification(3, "warning", "be nice", true), notification(4, "keyword", "raid", false, "/channels/c1/99"),
                     notification(5, "mystery", "something", true, "/")});
  }

  void serve(const QJsonArray& items) {
    service.on("GET", "/notifications", FakeReply::json(QJsonObject{{"notifications", items}}));
  }

  std::unique_ptr<NotificationsPage> open() {
    auto page = std::make_unique<NotificationsPage>(*container, [this](const QString& link) {
      opened << link;
      return true;
    });
    page->resize(820, 560);
    page->show();
    EXPECT_TRUE(spinUntil([&] {
      return page->findChild<QWidget*>("notifications_list") || page->findChild<QWidget*>("no_notifications");
    }));
    settle();
    return page;
  }

  static QWidget* row(QWidget* page, qint64 id) {
    for (auto* r : page->findChildren<QWidget*>("notification_row")) {
      if (r->property("notificationId").toLongLong() == id) return r;
    }
    return nullptr;
  }

  QStringList opened;
};

}  // namespace

TEST(NotificationTileTextTest, IconsAndTitlesByType) {
  const QList<std::pair<const char*, const char*>> icons{
      {"warning", "warning"},          {"report_update", "flag"}, {"friend_request", "person_add"},
      {"friend_accept", "person_add"}, {"reminder", "alarm"},     {"keyword", "alternate_email"},
      {"event", "event"},              {"other", "notifications"}};
  for (const auto& [type, icon] : icons) EXPECT_EQ(NotificationsPage::iconFor(type), icon) << type;
  EXPECT_EQ(NotificationsPage::titleFor("friend_request", "ada"), "ada " + t("friend_req_notif"));
  EXPECT_EQ(NotificationsPage::titleFor("friend_accept", "ada"), "ada " + t("friend_acc_notif"));
  EXPECT_EQ(NotificationsPage::titleFor("keyword", "raid"), "raid");
}

TEST_F(NotificationsPageTest, RowsShowAnswersOnlyForOpenRequestsAndChevronsForChannelLinks) {
  auto page = open();
  ASSERT_EQ(page->findChildren<QWidget*>("notification_row").size(), 5);
  EXPECT_TRUE(row(page.get(), 1)->findChild<QWidget*>("accept_button"));
  EXPECT_FALSE(row(page.get(), 2)->findChild<QWidget*>("accept_button"));
  EXPECT_FALSE(row(page.get(), 2)->findChild<QWidget*>("chevron"));
  EXPECT_TRUE(row(page.get(), 4)->findChild<QWidget*>("chevron"));
  EXPECT_FALSE(row(page.get(), 5)->findChild<QWidget*>("chevron"));
  EXPECT_TRUE(row(page.get(), 1)->property("unread").toBool());
  EXPECT_FALSE(row(page.get(), 3)->property("unread").toBool());
  EXPECT_EQ(row(page.get(), 5)->findChild<QLabel*>("notification_icon")->property("glyph"), "notifications");
  EXPECT_EQ(row(page.get(), 1)->findChild<QLabel*>("row_subtitle")->text(), fmtTs(QVariant("2026-03-04T05:06:00Z")));

  click(row(page.get(), 4));
  click(row(page.get(), 5));
  EXPECT_EQ(opened, QStringList{"/channels/c1/99"});
}

TEST_F(NotificationsPageTest, OpeningMarksEverythingReadButKeepsTheTint) {
  auto page = open();
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/notifications/read") == 1; }));
  EXPECT_EQ(service.last("POST", "/notifications/read")->body, "{}");
  EXPECT_TRUE(row(page.get(), 1)->property("unread").toBool());
}

TEST_F(NotificationsPageTest, AcceptingDismissesTheRowAndReloadsFriends) {
  auto page = open();
  service.on("POST", "/friends/accept", FakeReply::empty());
  const int friendsLoads = service.count("GET", "/friends");
  click(row(page.get(), 1)->findChild<QToolButton*>("accept_button"));
  ASSERT_TRUE(spinUntil([&] { return row(page.get(), 1) == nullptr; }));
  EXPECT_EQ(service.last("POST", "/friends/accept")->jsonObject(), (QJsonObject{{"username", "ada"}}));
  EXPECT_EQ(service.last("POST", "/notifications/read")->jsonObject(), (QJsonObject{{"id", 1}}));
  EXPECT_EQ(service.count("GET", "/friends"), friendsLoads + 1);
}

TEST_F(NotificationsPageTest, AFailedAnswerKeepsTheRow) {
  auto page = open();
  service.on("POST", "/friends/remove", FakeReply::error("gone", 404));
  await(page->respondFriend("ada", false, 1));
  EXPECT_TRUE(row(page.get(), 1));
  EXPECT_EQ(service.count("POST", "/notifications/read"), 1);
  await(page->respondFriend("", true, 1));
  EXPECT_EQ(service.count("POST", "/friends/accept"), 0);
}

TEST_F(NotificationsPageTest, EventsReloadTheirControllers) {
  auto page = open();
  const int inboxLoads = service.count("GET", "/notifications");
  const int friendLoads = service.count("GET", "/friends");
  serve(QJsonArray{notification(9, "event", "new")});
  push("NOTIFICATION");
  ASSERT_TRUE(spinUntil([&] { return row(page.get(), 9) != nullptr; }));
  EXPECT_TRUE(row(page.get(), 9)->property("unread").toBool());
  push("FRIEND_UPDATE");
  push("GROUP_READ");
  settle();
  EXPECT_EQ(service.count("GET", "/notifications"), inboxLoads + 1);
  EXPECT_EQ(service.count("GET", "/friends"), friendLoads + 1);
}

TEST_F(NotificationsPageTest, AFailedOrEmptyInboxSaysThereIsNothing) {
  service.on("GET", "/notifications", FakeReply::error("x", 500));
  auto page = open();
  ASSERT_TRUE(page->findChild<QLabel*>("no_notifications"));
  EXPECT_EQ(page->findChild<QLabel*>("no_notifications")->text(), t("no_notifications"));
}

TEST_F(NotificationsPageTest, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  auto inbox = read(notificationsControllerProvider);
  inbox->watch();
  ASSERT_TRUE(spinUntil([&] { return !inbox->isLoading(); }));
  ShotSpec spec{"notifications_page",
                [this](QWidget* host) { return new NotificationsPage(*container, {}, host); },
                {QSize(820, 560), QSize(1280, 800)}, [this] { settle(); }};
  expectShots(saveShots(spec), 2);
}

TEST_F(NotificationsPageTest, ALongInboxBuildsItsRowsAsTheyComeIntoView) {
  QJsonArray many;
  for (int i = 1; i <= 300; ++i) many.append(notification(i, "warning", "note", true));
  serve(many);
  auto page = open();
  auto rows = [&] { return page->findChildren<QWidget*>("notification_row").size(); };
  const qsizetype first = rows();
  EXPECT_GT(first, 0);
  EXPECT_LT(first, 100) << "only the rows near the view are built";
  auto* scroll = page->findChild<QScrollArea*>();
  ASSERT_TRUE(scroll);
  QScrollBar* bar = scroll->verticalScrollBar();
  // Scrolling to the end, again and again, reaches every row.
  ASSERT_TRUE(spinUntil([&] {
    bar->setValue(bar->maximum());
    return rows() == 300;
  }));
  EXPECT_TRUE(row(page.get(), 300));
  EXPECT_TRUE(row(page.get(), 1));
}
