/*
 * Checks the HTTP layer under the chat sources against a fake service: what a request carries and
 * how each kind of reply becomes a status and a JSON object. Reads and posts share the rule that a
 * body which is not an object becomes an empty one, with its status kept. They part when no reply
 * comes: a read reports status 0, while a post reports 408 for a time-out and throws for other
 * transport errors.
 */
#include "core/chat_source/chat_remote_data_source.h"

#include "chat_test_env.h"

#include <QJsonArray>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Takes the source from its provider in the app container instead of building it by hand, so the
// requests run over the shared client and its setup, such as the bearer header.
class ChatRemoteDataSourceTest : public ChatTestEnv {
 protected:
  std::shared_ptr<ChatRemoteDataSource> net() { return appContainer().read(chatRemoteDataSourceProvider); }
};

}  // namespace

TEST_F(ChatRemoteDataSourceTest, GetJsonSendsQueryAndBearerAndHandsBackObjectAndStatus) {
  service.on("GET", "/messages", FakeReply::json(QJsonObject{{"messages", QJsonArray{}}, {"lastReadId", 4}}));
  QUrlQuery query;
  query.addQueryItem("channel", "c1");
  query.addQueryItem("before", "99");
  const PostJsonResult r = await(net()->getJson("/messages", query));
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.json.value("lastReadId").toInt(), 4);
  const auto req = service.last("GET", "/messages");
  // Stops the test here when no request was recorded, as the lines below dereference it.
  ASSERT_TRUE(req);
  EXPECT_EQ(req->query.queryItemValue("channel"), "c1");
  EXPECT_EQ(req->query.queryItemValue("before"), "99");
  EXPECT_EQ(req->header("authorization"), "Bearer tok");
}

TEST_F(ChatRemoteDataSourceTest, GetJsonKeepsOnlyObjectBodiesAndNeverThrowsOnStatus) {
  struct Case {
    const char* name;
    FakeReply reply;
    int status;
    QJsonObject json;
  };
  // Status and body are judged apart. An array or cut-off JSON with 200 keeps the 200 and gives an
  // empty object, while a 500 or 403 with an object keeps both, so callers can still read its
  // "error".
  const QList<Case> cases{
      {"array body", FakeReply::json(QJsonArray{1, 2}), 200, {}},
      {"server error", FakeReply::json(QJsonObject{{"error", "x"}}, 500), 500, {{"error", "x"}}},
      {"forbidden", FakeReply::json(QJsonObject{{"error", "no"}}, 403), 403, {{"error", "no"}}},
      {"not json", FakeReply::raw("<html>oops</html>"), 200, {}},
      {"truncated", FakeReply::raw(R"({"messages": [{"id": 1)", 200, "application/json"), 200, {}},
      {"text body", FakeReply::raw(R"("hello")", 200, "application/json"), 200, {}},
      {"empty body", FakeReply::empty(204), 204, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service.on("GET", "/r", c.reply);
    const PostJsonResult r = await(net()->getJson("/r"));
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.json, c.json);
  }
}

TEST_F(ChatRemoteDataSourceTest, ReadTimeOutAndRefusedConnectionGiveStatusZero) {
  // A held reply never arrives, so the call can only end through the client's time limit.
  service.on("GET", "/slow", FakeReply::held());
  const PostJsonResult slow = timedOut<PostJsonResult>([&] { return net()->getJson("/slow"); });
  EXPECT_EQ(slow.status, 0);  // a read that times out is 0, not 408
  EXPECT_TRUE(slow.json.isEmpty());

  service.on("GET", "/gone", FakeReply::dropped());
  const PostJsonResult dropped = await(net()->getJson("/gone"));
  EXPECT_EQ(dropped.status, 0);
  EXPECT_TRUE(dropped.json.isEmpty());

  useBaseUrl(refusedUrl());
  const PostJsonResult refused = await(net()->getJson("/messages"));
  EXPECT_EQ(refused.status, 0);
  EXPECT_TRUE(refused.json.isEmpty());
}

TEST_F(ChatRemoteDataSourceTest, PostsSendJsonBodyAndHandBackEveryStatus) {
  service.on("POST", "/messages/edit", FakeReply::json(QJsonObject{{"error", "x"}}, 500));
  const QJsonObject body{{"messageId", 12}, {"text", "hi"}};
  // A 500 comes back as a plain value; callers have to compare the status themselves, since no
  // exception marks the failure.
  EXPECT_EQ(await(net()->postStatus("/messages/edit", body)), 500);
  const auto req = service.last("POST", "/messages/edit");
  ASSERT_TRUE(req);
  EXPECT_EQ(req->jsonObject(), body);
  EXPECT_EQ(req->header("content-type"), "application/json");

  const PostJsonResult r = await(net()->postJson("/messages/edit", body));
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.json, (QJsonObject{{"error", "x"}}));

  service.on("POST", "/messages", FakeReply::json(QJsonArray{}, 200));
  const PostJsonResult arr = await(net()->postJson("/messages", {}));
  EXPECT_EQ(arr.status, 200);
  EXPECT_TRUE(arr.json.isEmpty());
}

// Callers of a post can tell a time-out, which comes back as 408, from a connection that failed,
// which throws. A read folds both into 0.
TEST_F(ChatRemoteDataSourceTest, PostTimeOutIs408AndOtherTransportErrorsReachTheCaller) {
  service.on("POST", "/slow", FakeReply::held());
  EXPECT_EQ(timedOut<int>([&] { return net()->postStatus("/slow", {}); }), 408);
  const PostJsonResult r = timedOut<PostJsonResult>([&] { return net()->postJson("/slow", {{"a", 1}}); });
  EXPECT_EQ(r.status, 408);
  EXPECT_TRUE(r.json.isEmpty());

  useBaseUrl(refusedUrl());
  EXPECT_THROW(await(net()->postStatus("/x", {})), TransportError);
  EXPECT_THROW(await(net()->postJson("/x", {})), TransportError);
}

TEST_F(ChatRemoteDataSourceTest, ProviderBuildsOverTheSharedClientAndIsReleasedWhenUnheld) {
  auto first = net();
  EXPECT_EQ(net().get(), first.get());
  // Drops the last holder; the provider keeps no instance of its own, so it is gone at once.
  first.reset();
  EXPECT_FALSE(container->isAlive(chatRemoteDataSourceProvider));
  // A fresh instance still reaches the same service.
  service.on("GET", "/ping", FakeReply::json(QJsonObject{{"ok", true}}));
  EXPECT_EQ(await(net()->getJson("/ping")).status, 200);
}
