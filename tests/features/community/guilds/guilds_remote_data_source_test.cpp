/*
 * Checks the guild data source at the HTTP level: the request each operation sends, how replies
 * are read and what is thrown when they are bad. Calls run as coroutines against a fake service
 * that both scripts the replies and logs the requests. Errors are compared as text from
 * thrownText, whose prefix tells server, network and other errors apart. The boost and markRead
 * calls are the exception, since they return an HTTP error status instead of throwing it.
 */
#include "features/community/guilds/data/datasources/guilds_remote_data_source.h"
#include "core/network/read_list.h"

#include "features/community/guilds/guilds_providers.h"
#include "features/community/guilds/guilds_test_env.h"

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class GuildsRemoteDataSourceTest : public GuildsEnv {
 protected:
  // Reads the provider on each use instead of keeping the source, so a base URL changed in
  // mid-test applies to the next call.
  std::shared_ptr<GuildsRemoteDataSource> remote() { return read(guildsRemoteDataSourceProvider); }
};

// One operation and the request it must send.
struct RequestCase {
  const char* name;
  // Operations return different types, so each is wrapped to a plain task and can share one table.
  std::function<QCoro::Task<>(GuildsRemoteDataSource&)> call;
  QString method;
  QString path;
  QJsonValue body;  // POST: the parsed body
  QList<QPair<QString, QString>> query = {};
};

// Awaits the task and discards its value; an exception still passes through. The task is taken by
// value so that the coroutine frame owns it until it ends.
template <typename T>
QCoro::Task<> drop(QCoro::Task<T> task) {
  co_await std::move(task);
}

}  // namespace

TEST_F(GuildsRemoteDataSourceTest, SendsEachRequestWithItsPathQueryAndBody) {
  using Q = QList<QPair<QString, QString>>;
  // The paging rows separate three cursors: none leaves out the after key, "c9" sends it, and an
  // empty text is still sent as an empty after. Testing the cursor for emptiness instead of
  // presence would break the last one.
  const QList<RequestCase> cases{
      {"guild list", [](auto& r) { return drop(r.getGuilds()); }, "GET", "/guilds", {}},
      {"create without template", [](auto& r) { return drop(r.createGuild("Oda", "")); }, "POST", "/guilds/create",
       QJsonObject{{"name", "Oda"}}},
      {"create with template", [](auto& r) { return drop(r.createGuild("Oda", "gaming")); }, "POST", "/guilds/create",
       QJsonObject{{"name", "Oda"}, {"template", "gaming"}}},
      {"join", [](auto& r) { return drop(r.joinGuild("DEMO2026")); }, "POST", "/guilds/join",
       QJsonObject{{"inviteCode", "DEMO2026"}}},
      {"discover keeps the search text whole", [](auto& r) { return drop(r.discoverGuilds("oyun+sohbet & %41")); },
       "GET", "/guilds/discover", {}, Q{{"q", "oyun+sohbet & %41"}}},
      {"members", [](auto& r) { return drop(r.getMembers("g1")); }, "GET", "/guilds/members", {}, Q{{"guildId", "g1"}}},
      {"first members page", [](auto& r) { return drop(r.getMembersPage("g1", std::nullopt)); }, "GET",
       "/guilds/members", {}, Q{{"guildId", "g1"}}},
      {"next members page", [](auto& r) { return drop(r.getMembersPage("g1", QString("c9"))); }, "GET",
       "/guilds/members", {}, Q{{"guildId", "g1"}, {"after", "c9"}}},
      {"an empty cursor is still sent", [](auto& r) { return drop(r.getMembersPage("g1", QString(""))); }, "GET",
       "/guilds/members", {}, Q{{"guildId", "g1"}, {"after", ""}}},
      {"invites", [](auto& r) { return drop(r.getInvites("g1")); }, "GET", "/guilds/invites", {}, Q{{"guildId", "g1"}}},
      {"bans", [](auto& r) { return drop(r.getBans("g1")); }, "GET", "/guilds/bans", {}, Q{{"guildId", "g1"}}},
      {"mark read", [](auto& r) { return drop(r.markRead("g1")); }, "POST", "/guilds/read",
       QJsonObject{{"guildId", "g1"}}},
      {"leave", [](auto& r) { return drop(r.leaveOrDelete("g1", false)); }, "POST", "/guilds/leave",
       QJsonObject{{"guildId", "g1"}}},
      {"delete", [](auto& r) { return drop(r.leaveOrDelete("g1", true)); }, "POST", "/guilds/delete",
       QJsonObject{{"guildId", "g1"}}},
      {"boost", [](auto& r) { return drop(r.boost("g1", false)); }, "POST", "/guilds/boost",
       QJsonObject{{"guildId", "g1"}}},
      {"unboost when boosted", [](auto& r) { return drop(r.boost("g1", true)); }, "POST", "/guilds/unboost",
       QJsonObject{{"guildId", "g1"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The list call accepts an array, so it gets an empty one; the other operations get an empty
    // object.
    service.on(c.method, c.path,
               FakeReply::json(c.method == "GET" && c.path == "/guilds" ? QJsonValue(QJsonArray{})
                                                                        : QJsonValue(QJsonObject{})));
    // Drops the previous row's requests, so the count of one and the first entry below belong to
    // this row.
    service.clearLog();
    // Held in a local because the call takes only a reference and the source must outlive the
    // await.
    auto ds = remote();
    await(c.call(*ds));
    ASSERT_EQ(service.requests().size(), 1);
    const RecordedRequest& r = service.requests().first();
    EXPECT_EQ(r.method, c.method);
    EXPECT_EQ(r.path, c.path);
    EXPECT_EQ(r.header("authorization"), "Bearer tok");
    // Comparing decoded items proves the escaping: an unescaped & would split the search text in
    // two, and an unescaped %41 would come back as A.
    EXPECT_EQ(r.query.queryItems(QUrl::FullyDecoded), c.query);
    // Rows for GET leave the body unset, so only POST bodies are compared.
    if (c.method == "POST") {
      EXPECT_EQ(r.json, c.body) << r.body.toStdString();
    }
  }
}

TEST_F(GuildsRemoteDataSourceTest, GuildListIsAnArrayOfObjectsAndNullIsEmpty) {
  service.on("GET", "/guilds", FakeReply::raw("null", 200, "application/json"));
  EXPECT_TRUE(await(remote()->getGuilds()).isEmpty());

  service.on(
      "GET", "/guilds",
      FakeReply::json(QJsonArray{QJsonObject{{"id", "g1"}}, 5, "x", QJsonValue::Null, QJsonObject{{"id", "g2"}}}));
  const auto models = await(remote()->getGuilds());
  // Of the five items only the two objects count; the number, the text and the null are skipped
  // without an error.
  ASSERT_EQ(models.size(), 2);
  EXPECT_EQ(models[0].fields().id, "g1");
  EXPECT_EQ(models[1].fields().id, "g2");

  // A reply of the wrong shape is an error, not an empty list.
  for (const FakeReply& wrong :
       {FakeReply::json(QJsonObject{{"guilds", QJsonArray{}}}), FakeReply::json(5), FakeReply::raw("<html>", 200)}) {
    service.on("GET", "/guilds", wrong);
    // All three replies have status 200, so the error comes from reading the body and is neither a
    // server nor a network exception.
    EXPECT_TRUE(await(thrownText(remote()->getGuilds())).startsWith("other: "));
  }
}

// A number or text id comes back as text, so 42 gives "42". A null id, an empty reply and an array
// all give an empty text; the id inside the array's object is not searched for.
TEST_F(GuildsRemoteDataSourceTest, JoinReturnsTheIdAsTextOrEmpty) {
  struct Case {
    FakeReply reply;
    QString id;
  };
  for (const Case& c : QList<Case>{{FakeReply::json(QJsonObject{{"id", 42}}), "42"},
                                   {FakeReply::json(QJsonObject{{"id", "g9"}}), "g9"},
                                   {FakeReply::json(QJsonObject{{"id", QJsonValue::Null}}), ""},
                                   {FakeReply::json(QJsonArray{QJsonObject{{"id", "g9"}}}), ""},
                                   {FakeReply::empty(204), ""}}) {
    service.on("POST", "/guilds/join", c.reply);
    EXPECT_EQ(await(remote()->joinGuild("X")), c.id);
  }
}

TEST_F(GuildsRemoteDataSourceTest, ThrowingOperationsRaiseServerAndNetworkExceptions) {
  struct Call {
    const char* name;
    QString method;
    QString path;
    std::function<QCoro::Task<QString>(GuildsRemoteDataSource&)> run;
  };
  // These operations must throw on failure, so each one runs through the same set of bad replies
  // and then against a refused connection.
  const QList<Call> calls{
      {"list", "GET", "/guilds", [](auto& r) { return thrownText(r.getGuilds()); }},
      {"create", "POST", "/guilds/create", [](auto& r) { return thrownText(r.createGuild("Oda", "")); }},
      {"join", "POST", "/guilds/join", [](auto& r) { return thrownText(r.joinGuild("X")); }},
      {"invites", "GET", "/guilds/invites", [](auto& r) { return thrownText(r.getInvites("g1")); }},
      {"members page", "GET", "/guilds/members",
       [](auto& r) { return thrownText(r.getMembersPage("g1", std::nullopt)); }},
      {"delete", "POST", "/guilds/delete", [](auto& r) { return thrownText(r.leaveOrDelete("g1", true)); }},
      {"leave", "POST", "/guilds/leave", [](auto& r) { return thrownText(r.leaveOrDelete("g1", false)); }},
  };
  for (const auto& c : calls) {
    SCOPED_TRACE(c.name);
    service.on(c.method, c.path, FakeReply::error("Sunucu bulunamadı", 404));
    // The server's own error text appears in the message along with the status.
    EXPECT_EQ(await(c.run(*remote())), "ServerException(404): Sunucu bulunamadı");
    service.on(c.method, c.path, FakeReply::raw("<html>oops</html>", 500, "text/html"));
    // The HTML page is not shown; the default text takes its place while the status 500 is kept.
    EXPECT_EQ(await(c.run(*remote())), QStringLiteral("ServerException(500): ") + QString(kDefaultFailText));
    service.on(c.method, c.path, FakeReply::empty(204));
    // Success without a body is fine for all but the list, which needs JSON to read. Six
    // characters are enough to match "other:", and the calls that succeed give an empty text.
    EXPECT_EQ(await(c.run(*remote())).left(6), c.path == "/guilds" ? "other:" : "");
  }

  // The address is kept so that it can be restored after the loop, because the timeout check at
  // the end needs the fake service again.
  const QUrl served(service.baseUrl());
  useBaseUrl(refusedUrl());
  for (const auto& c : calls) {
    SCOPED_TRACE(c.name);
    const QString thrown = await(c.run(*remote()));
    EXPECT_TRUE(thrown.startsWith("NetworkException: ")) << thrown.toStdString();
    // Longer than the bare prefix, so the exception must also carry a message.
    EXPECT_GT(thrown.size(), QString("NetworkException: ").size());
  }
  useBaseUrl(served);

  service.on("GET", "/guilds", FakeReply::held());
  const QString timedOutText = timedOut<QString>([&] { return thrownText(remote()->getGuilds()); });
  EXPECT_TRUE(timedOutText.startsWith("NetworkException: ")) << timedOutText.toStdString();
}

// A 402 or 500 comes back as a plain status, so callers have to check it themselves; no exception
// will tell them.
TEST_F(GuildsRemoteDataSourceTest, BoostAndMarkReadReturnTheStatus) {
  service.on("POST", "/guilds/boost", FakeReply::json(QJsonObject{{"error", "premium_required"}}, 402));
  const PostJsonResult refused = await(remote()->boost("g1", false));
  EXPECT_EQ(refused.status, 402);
  EXPECT_EQ(refused.json, (QJsonObject{{"error", "premium_required"}}));

  service.on("POST", "/guilds/read", FakeReply::error("x", 500));
  EXPECT_EQ(await(remote()->markRead("g1")), 500);

  service.on("POST", "/guilds/unboost", FakeReply::held());
  const PostJsonResult slow = timedOut<PostJsonResult>([&] { return remote()->boost("g1", true); });
  // The same held reply makes getGuilds throw a network exception, but boost turns the timeout
  // into 408 with empty JSON.
  EXPECT_EQ(slow.status, 408);
  EXPECT_TRUE(slow.json.isEmpty());
}
