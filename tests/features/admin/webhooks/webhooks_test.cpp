/*
 * Checks how webhooks are read, how their address is built, and what the controller sends for each
 * operation. The reader test works on JSON alone; the fixture tests use a fake service and inspect
 * its last request or the returned result. Ids are text throughout, even when the service sends a
 * number, and one test follows such an id from a list reply into a delete request. The last test
 * repeats a create and a list at data source, repository and controller.
 */
#include "core/json/json_read.h"
#include "features/admin/webhooks/webhooks_providers.h"
#include "features/admin/webhooks/presentation/controllers/webhooks_controller.h"

#include "features/community/channels/guild_admin_test_env.h"

#include <QJsonArray>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class WebhooksTest : public GuildAdminEnv {
 protected:
  std::shared_ptr<WebhooksController> controller() { return read(webhooksControllerProvider); }
};

}  // namespace

TEST(WebhookReaderTest, ReadsEveryFieldAsText) {
  struct Case {
    const char* json;
    Webhook expected;
  };
  // The number 42 becomes "42", and null or absent fields become empty text. Even an empty object
  // gives a webhook instead of an error.
  const QList<Case> cases{
      {R"({"id":"w1","name":"Kervan","url":"/webhooks/w1/s3cr3t"})", {"w1", "Kervan", "/webhooks/w1/s3cr3t"}},
      {R"({"id":42,"name":null})", {"42", "", ""}},
      {R"({})", {"", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const Webhook w = Webhook::fromJson(json::parseObject(QByteArray(c.json)).value());
    EXPECT_EQ(w.id, c.expected.id);
    EXPECT_EQ(w.name, c.expected.name);
    EXPECT_EQ(w.url, c.expected.url);
  }
  // The base and the stored path are joined as they stand with no slash added, so the path has to
  // bring its own. An empty path leaves just the base.
  EXPECT_EQ(webhookAddress("https://api.example", Webhook{"w1", "n", "/webhooks/w1/t"}),
            "https://api.example/webhooks/w1/t");
  EXPECT_EQ(webhookAddress("https://api.example", Webhook{"w1", "n", ""}), "https://api.example");
}

TEST_F(WebhooksTest, EveryOperationSendsItsRequest) {
  auto c = [this] { return controller(); };
  expectWire({
      {"list", [=] { return answered(c()->getWebhooks("c-general")); }, "GET", "/webhooks", {},
       {{"channelId", "c-general"}}},
      {"create", [=] { return c()->create("c-general", "Webhook"); }, "POST", "/webhooks/create",
       QJsonObject{{"channelId", "c-general"}, {"name", "Webhook"}}},
      {"rename", [=] { return c()->rename("42", "CI"); }, "POST", "/webhooks/rename",
       QJsonObject{{"id", "42"}, {"name", "CI"}}},
      {"delete", [=] { return c()->deleteWebhook("42"); }, "POST", "/webhooks/delete", QJsonObject{{"id", "42"}}},
  });
}

TEST_F(WebhooksTest, NumericIdsGoBackAsText) {
  // The id arrives as a JSON number, unlike the text ids in the request table above.
  service.on("GET", "/webhooks",
             FakeReply::json(QJsonObject{{"webhooks", QJsonArray{QJsonObject{{"id", 42}, {"name", "CI"}}}}}));
  const auto hooks = await(controller()->getWebhooks("c1"));
  ASSERT_TRUE(hooks);
  ASSERT_EQ(hooks->size(), 1);
  // A reply without a body still counts as a successful delete.
  service.on("POST", "/webhooks/delete", FakeReply::empty());
  EXPECT_TRUE(await(controller()->deleteWebhook(hooks->first().id)));
  // A JSON string and a JSON number never compare equal, so sending 42 instead of "42" would fail
  // here.
  EXPECT_EQ(service.last("POST", "/webhooks/delete")->jsonObject().value("id"), QJsonValue("42"));
}

TEST_F(WebhooksTest, FailuresMapThroughEveryLayer) {
  expectOutcomes("POST", "/webhooks/create", writeOutcomes(),
                 {[this] { return discard(read(webhooksRemoteDataSourceProvider)->create("c1", "n")); },
                  [this] { return failureOf(read(webhooksRepositoryProvider)->create("c1", "n")); },
                  [this] { return controller()->create("c1", "n"); }});
  // This reply holds its list under "webhooks".
  expectOutcomes("GET", "/webhooks", listOutcomes("webhooks"),
                 {[this] { return discard(read(webhooksRemoteDataSourceProvider)->getWebhooks("c1")); },
                  [this] { return failureOf(read(webhooksRepositoryProvider)->getWebhooks("c1")); },
                  [this] { return answered(controller()->getWebhooks("c1")); }});
}
