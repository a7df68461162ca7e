/*
 * Checks the notification inbox from its JSON up to the controller that holds the list, and the
 * requests for quiet hours. The reader test turns JSON into entities and back without a service.
 * The controller tests serve an inbox, start it through watch() or refresh(), and compare the held
 * list with the requests made. Creating the controller sends nothing, so a test has to start the
 * load itself.
 */
#include "core/json/json_read.h"
#include "features/social/notifications/data/datasources/notifications_remote_data_source.h"
#include "features/social/notifications/notifications_providers.h"
#include "features/social/notifications/presentation/controllers/notifications_controller.h"

#include "features/community/channels/guild_admin_test_env.h"

#include <QJsonArray>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class NotificationInboxTest : public GuildAdminEnv {
 protected:
  std::shared_ptr<NotificationsController> controller() { return read(notificationsControllerProvider); }

  std::shared_ptr<NotificationsController> watched() {
    // Returns only after the first load has ended, whether it succeeded or failed; callers then
    // read the inbox directly.
    auto c = controller();
    c->watch();
    EXPECT_TRUE(spinUntil([&] { return !c->isLoading(); }));
    return c;
  }

  void serveInbox(const QJsonArray& items) {
    service.on("GET", "/notifications", FakeReply::json(QJsonObject{{"notifications", items}}));
  }
};

}  // namespace

TEST(NotificationReaderTest, ReadsEachField) {
  struct Case {
    const char* json;
    AppNotification expected;
  };
  // The id is read leniently: the string "17" gives 17, 17.9 loses its fraction, and "x" gives 0.
  // A missing or null url becomes "/".
  const QList<Case> cases{
      {R"({"id":"17"})", {17, "", "", false, "", "/"}},
      {R"({"id":17.9,"url":null})", {17, "", "", false, "", "/"}},
      {R"({"id":"x"})", {0, "", "", false, "", "/"}},
      {R"({"id":3,"type":"friend_request","body":"ada","read":true,"at":"2026-01-02T03:04:05Z","url":"/channels/c1"})",
       {3, "friend_request", "ada", true, "2026-01-02T03:04:05Z", "/channels/c1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const NotificationModel m = NotificationModel::fromJson(json::parseObject(c.json).value());
    EXPECT_EQ(m.toEntity(), c.expected);
    // Writing the model out and reading it again must give the same entity, defaults included.
    EXPECT_EQ(NotificationModel::fromJson(m.toJson()).value, c.expected);
  }
}

TEST_F(NotificationInboxTest, TheInboxLoadsOnTheFirstWatchOnly) {
  // The bare 1 is not an object and is skipped, so one notification is left.
  serveInbox(QJsonArray{1, QJsonObject{{"id", 2}}});
  auto c = controller();
  EXPECT_TRUE(c->isLoading());
  // The controller reports loading before anything was requested; the first watch() is what sends
  // the request.
  EXPECT_EQ(service.count("GET", "/notifications"), 0);
  c->watch();
  ASSERT_TRUE(spinUntil([&] { return !c->isLoading(); }));
  ASSERT_TRUE(c->inbox());
  ASSERT_EQ(c->inbox()->size(), 1);
  EXPECT_EQ(c->inbox()->first().id, 2);
  c->watch();
  EXPECT_EQ(service.count("GET", "/notifications"), 1);
}

TEST_F(NotificationInboxTest, AValueOfTheWrongKindFailsTheWholeLoad) {
  // In the first list the notification with id 1 is valid, but the text in the other one's read
  // field still fails everything. The second has a number as body, and the third is no list at
  // all. Compare the stray number in the test above, which is merely skipped.
  for (const QJsonValue& items : {QJsonValue(QJsonArray{QJsonObject{{"id", 1}}, QJsonObject{{"read", "yes"}}}),
                                  QJsonValue(QJsonArray{QJsonObject{{"body", 5}}}), QJsonValue("none")}) {
    service.on("GET", "/notifications", FakeReply::json(QJsonObject{{"notifications", items}}));
    auto c = controller();
    // refresh() asks the service again on every round, so each reply is really read.
    await(c->refresh());
    EXPECT_FALSE(c->inbox());
    ASSERT_TRUE(c->error());
    EXPECT_TRUE(c->error()->isServer());
    EXPECT_FALSE(await(c->fetch()).has_value());
  }
  service.on("GET", "/notifications", FakeReply::error("yok", 500));
  // The lambda copies the error out, and the copy lives until the comparison is done.
  EXPECT_EQ(*[&] {
    auto c = controller();
    await(c->refresh());
    return c->error();
  }(), ServerFailure("yok", 500));
}

TEST_F(NotificationInboxTest, MarkReadSendsTheIdOrAnEmptyObject) {
  service.on("POST", "/notifications/read", FakeReply::empty());
  serveInbox(QJsonArray{QJsonObject{{"id", 1}}, QJsonObject{{"id", 2}}});
  auto c = watched();
  await(c->markAllReadOnOpen());
  // An empty object stands for all notifications. Marking them read keeps them in the list; only
  // dismissing removes one.
  EXPECT_EQ(service.last("POST", "/notifications/read")->body, "{}");
  EXPECT_EQ(c->inbox()->size(), 2);

  await(c->dismiss(2));
  EXPECT_EQ(service.last("POST", "/notifications/read")->jsonObject(), (QJsonObject{{"id", 2}}));
  ASSERT_EQ(c->inbox()->size(), 1);
  EXPECT_EQ(c->inbox()->first().id, 1);

  // Unknown id: still sent, list unchanged; a refused mark still dismisses.
  await(c->dismiss(99));
  // One request from marking all, one for id 2 and one for the unknown 99.
  EXPECT_EQ(service.count("POST", "/notifications/read"), 3);
  EXPECT_EQ(c->inbox()->size(), 1);
  service.on("POST", "/notifications/read", FakeReply::error("no", 500));
  await(c->dismiss(1));
  EXPECT_TRUE(c->inbox()->isEmpty());
}

TEST_F(NotificationInboxTest, QuietHoursReadOnlyA200ObjectAndSaveAnswersTheStatus) {
  auto source = read(notificationsRemoteDataSourceProvider);
  const QJsonObject quiet{{"quiet", QJsonObject{{"enabled", true}, {"start", 1320}, {"end", 420}, {"tz", "Europe/Istanbul"}}},
                          {"activeNow", false},
                          {"zones", QJsonArray{QJsonObject{{"tz", "Europe/Istanbul"}, {"offset", 180}}}}};
  service.on("GET", "/notifications/quiet", FakeReply::json(quiet));
  EXPECT_EQ(await(source->getQuietHours()), quiet);
  // The same body under another status must be ignored, which shows that the status decides and
  // not the content.
  service.on("GET", "/notifications/quiet", FakeReply::json(quiet, 204));
  EXPECT_EQ(await(source->getQuietHours()), QJsonObject{});

  service.on("POST", "/notifications/quiet", FakeReply::json(QJsonObject{}, 201));
  // Saving hands back the status itself, so the caller can tell 201 from other answers.
  EXPECT_EQ(await(source->saveQuietHours(true, 1320, 420, "Asia/Tokyo")), 201);
  EXPECT_EQ(service.last("POST", "/notifications/quiet")->jsonObject(),
            (QJsonObject{{"enabled", true}, {"start", 1320}, {"end", 420}, {"tz", "Asia/Tokyo"}}));
}
