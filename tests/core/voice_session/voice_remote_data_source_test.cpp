/*
 * Runs the voice requests against a local fake service and pins down what callers get for every
 * kind of outcome. Posts hand back the HTTP status and throw when the transport fails, except that
 * a time-out becomes status 408. Reads do not throw in these cases: they report status 0 with an
 * empty object when no answer came. Calls are coroutines that need the event loop, so tests await
 * them, or launch them when something must happen while the request is pending. Time-outs are
 * reached by moving a virtual clock, and only once the request has arrived at the service.
 */
#include "core/voice_session/voice_remote_data_source.h"

#include "core/logging/app_logger.h"
#include "core/network/http_client.h"
#include "core/service_status/service_status.h"
#include "core/time/clock.h"

#include "support/fake_service.h"
#include "support/test_async.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// The clients built here keep plain pointers to `log` and `status`, so they must not outlive the
// fixture. `clock` is declared first, which puts virtual time in force before the other members
// are built and keeps it until they are gone.
class VoiceRemoteDataSourceTest : public ::testing::Test {
 protected:
  std::shared_ptr<HttpClient> clientFor(const QUrl& base) {
    HttpClientOptions options;
    options.baseUrl = base;
    return std::make_shared<HttpClient>(
        options, [] { return std::optional<QString>(QStringLiteral("tok")); }, HttpClient::TokenCallback{}, &log,
        &status);
  }

  VoiceRemoteDataSource served() { return VoiceRemoteDataSource(clientFor(QUrl(service.baseUrl()))); }

  static QUrl refusedUrl() {
    // Binds a port with a short-lived service and lets it go at the end of the inner block.
    // Nothing listens there afterwards, so connecting is refused at once instead of timing out.
    quint16 port = 0;
    {
      FakeService gone;
      port = gone.port();
    }
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
  }

  // Starts `start` against a held reply, lets the client's receive time-out
  // fire on the virtual clock and returns what the call answered.
  template <typename T>
  T afterReceiveTimeout(const std::function<QCoro::Task<T>()>& start) {
    std::optional<T> result;
    auto task = launch([&]() -> QCoro::Task<> { result = co_await start(); });
    // The request must have reached the service before the clock moves; advancing earlier could
    // pass the time before the client has started waiting for a reply.
    EXPECT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
    clock->advance(30'000);
    EXPECT_TRUE(spinUntil([&] { return result.has_value(); }));
    // Lets the held request go, so that the next use in the same test again waits for a count of
    // 1.
    service.releaseHeld();
    // The checks above do not stop the test. If the call never answered, the caller gets a default
    // value, such as 0 where 408 is expected, and fails there as well.
    return result.value_or(T{});
  }

  // The kind of the transport error the call threw; none when it answered.
  template <typename T>
  static QCoro::Task<std::optional<TransportError::Kind>> thrownKind(QCoro::Task<T> task) {
    // Only transport errors are turned into a value. Any other exception passes through to the
    // awaiting test, so it cannot be mistaken for an answer. The task is taken by value, which
    // keeps it alive until it has finished.
    try {
      co_await std::move(task);
    } catch (const TransportError& e) {
      co_return e.kind();
    }
    co_return std::nullopt;
  }

  ScopedVirtualClock clock;
  FakeService service;
  AppLogger log;
  ServiceStatus status;
};

}  // namespace

TEST_F(VoiceRemoteDataSourceTest, PostHandsBackEveryStatusAsItIs) {
  // Refusals and server errors are ordinary results for a post: a 403 or 500 comes back as a
  // number, not as an exception, whatever the body holds.
  const QList<QPair<FakeReply, int>> replies{
      {FakeReply::json(QJsonObject{{"ok", true}}), 200},
      {FakeReply::empty(204), 204},
      {FakeReply::error("no_perm", 403), 403},
      {FakeReply::raw("<html>oops</html>", 500, "text/html"), 500},
      {FakeReply::json(QJsonArray{1}, 409), 409},
  };
  VoiceRemoteDataSource source = served();
  for (const auto& [reply, expected] : replies) {
    SCOPED_TRACE(expected);
    service.on("POST", "/voice/mod", reply);
    EXPECT_EQ(await(source.post("/voice/mod", QJsonObject{{"channel", "c1"}, {"username", "ann"}})), expected);
  }
  const auto sent = service.last("POST", "/voice/mod");
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->json, QJsonValue(QJsonObject{{"channel", "c1"}, {"username", "ann"}}));
  EXPECT_EQ(sent->header("authorization"), "Bearer tok");
}

// A timed-out post may still have been carried out by the service, so the caller gets a status it
// can act on. A timed-out read looks like any other read without an answer.
TEST_F(VoiceRemoteDataSourceTest, ATimeOutIs408ForBothPostsAndNoAnswerForReads) {
  VoiceRemoteDataSource source = served();
  service.on("POST", "/voice/signal", FakeReply::held());
  EXPECT_EQ(afterReceiveTimeout<int>([&] { return source.post("/voice/signal", QJsonObject{}); }), 408);

  service.on("POST", "/voice/activity/start", FakeReply::held());
  const VoiceJsonReply started =
      afterReceiveTimeout<VoiceJsonReply>([&] { return source.postJson(QJsonObject{{"channel", "c1"}}); });
  EXPECT_EQ(started.status, 408);
  EXPECT_TRUE(started.json.isEmpty());

  service.on("GET", "/voice/modstate", FakeReply::held());
  const VoiceJsonReply read = afterReceiveTimeout<VoiceJsonReply>([&] {
    QUrlQuery query;
    query.addQueryItem("channel", "c1");
    return source.getJson("/voice/modstate", query);
  });
  // No HTTP reply has status 0, so callers can tell a missing answer from a real one with an empty
  // body, such as a 204.
  EXPECT_EQ(read.status, 0);
  EXPECT_TRUE(read.json.isEmpty());
}

// The same failures go through both kinds of call. Callers of a post must be ready to catch, while
// callers of a read check for status 0.
TEST_F(VoiceRemoteDataSourceTest, OtherTransportFailuresAreThrownByPostsAndSwallowedByReads) {
  {
    SCOPED_TRACE("refused connection");
    VoiceRemoteDataSource source(clientFor(refusedUrl()));
    EXPECT_EQ(await(thrownKind(source.post("/voice/signal", QJsonObject{}))), TransportError::Kind::Refused);
    EXPECT_EQ(await(thrownKind(source.postJson(QJsonObject{}))), TransportError::Kind::Refused);
    const VoiceJsonReply read = await(source.getJson("/voice/stage/list", QUrlQuery()));
    EXPECT_EQ(read.status, 0);
    EXPECT_TRUE(read.json.isEmpty());
  }
  {
    SCOPED_TRACE("connection closed without an answer");
    VoiceRemoteDataSource source = served();
    service.on("POST", "/voice/signal", FakeReply::dropped());
    service.on("GET", "/voice/activity", FakeReply::dropped());
    // Only the fact of an error is checked here, not its kind, unlike the refused connection
    // above.
    EXPECT_TRUE(await(thrownKind(source.post("/voice/signal", QJsonObject{}))).has_value());
    const VoiceJsonReply read = await(source.getJson("/voice/activity", QUrlQuery()));
    EXPECT_EQ(read.status, 0);
    EXPECT_TRUE(read.json.isEmpty());
  }
}

TEST_F(VoiceRemoteDataSourceTest, ReadsKeepOnlyObjectBodiesButAlwaysTheRealStatus) {
  struct Case {
    const char* name;
    FakeReply reply;
    QJsonObject json;
    int status;
  };
  // The body and the status are judged separately. A list or plain text with status 200 gives an
  // empty object but keeps the 200, and an error reply that is an object keeps its body, so the
  // reason stays readable.
  const QList<Case> cases{
      {"object", FakeReply::json(QJsonObject{{"speakers", QJsonArray{"ann"}}}),
       QJsonObject{{"speakers", QJsonArray{"ann"}}}, 200},
      {"list", FakeReply::json(QJsonArray{QJsonObject{{"a", 1}}}), {}, 200},
      {"text", FakeReply::raw("speakers: ann"), {}, 200},
      {"empty body", FakeReply::empty(204), {}, 204},
      {"error object keeps its body", FakeReply::error("no_perm", 403), QJsonObject{{"error", "no_perm"}}, 403},
      {"html error", FakeReply::raw("<html/>", 502, "text/html"), {}, 502},
  };
  VoiceRemoteDataSource source = served();
  QUrlQuery query;
  // The space and the ampersand need escaping: a bare ampersand would end the value at "c 1" and
  // begin another parameter. The check at the end decodes what the service received and expects
  // the original text.
  query.addQueryItem("channel", "c 1&2");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service.on("GET", "/voice/stage/list", c.reply);
    const VoiceJsonReply read = await(source.getJson("/voice/stage/list", query));
    EXPECT_EQ(read.json, c.json);
    EXPECT_EQ(read.status, c.status);
  }
  const auto sent = service.last("GET", "/voice/stage/list");
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->query.queryItemValue("channel", QUrl::FullyDecoded), "c 1&2");
}

// postJson takes no path, so the test finds the request under the one it is expected to use. A
// list body with status 400 is reduced to an empty object and the 400 kept, as for reads.
TEST_F(VoiceRemoteDataSourceTest, ActivityStartPostsToItsPathAndReadsTheReplyLikeAGet) {
  VoiceRemoteDataSource source = served();
  const QJsonObject body{{"channel", "c1"}, {"type", "game"}, {"gameKey", "chess"}};
  service.on("POST", "/voice/activity/start", FakeReply::json(QJsonObject{{"id", "act-1"}}));
  VoiceJsonReply reply = await(source.postJson(body));
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.json, (QJsonObject{{"id", "act-1"}}));
  EXPECT_EQ(service.last("POST", "/voice/activity/start")->json, QJsonValue(body));

  service.on("POST", "/voice/activity/start", FakeReply::json(QJsonArray{"x"}, 400));
  reply = await(source.postJson(body));
  EXPECT_EQ(reply.status, 400);
  EXPECT_TRUE(reply.json.isEmpty());
}

TEST_F(VoiceRemoteDataSourceTest, TheRequestOutlivesTheDataSource) {
  service.on("POST", "/voice/leave", FakeReply::held());
  std::optional<int> result;
  auto task = launch([&]() -> QCoro::Task<> {
    auto source = std::make_unique<VoiceRemoteDataSource>(clientFor(QUrl(service.baseUrl())));
    QCoro::Task<int> request = source->post("/voice/leave", QJsonObject{{"channel", "c1"}});
    // Destroys the source while its request is still pending. The client was passed in as a
    // temporary that the test does not hold, so the request itself has to keep alive whatever it
    // needs to finish.
    source.reset();
    result = co_await std::move(request);
  });
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  service.releaseHeld(FakeReply::json(QJsonObject{}, 200));
  ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
  EXPECT_EQ(*result, 200);
}

// Having no client is treated like having no connection. Posts throw a std::runtime_error here,
// which a handler written for TransportError alone might not catch.
TEST_F(VoiceRemoteDataSourceTest, WithoutAClientReadsHaveNoAnswerAndPostsFail) {
  VoiceRemoteDataSource source(nullptr);
  const VoiceJsonReply read = await(source.getJson("/livekit/token", QUrlQuery()));
  EXPECT_EQ(read.status, 0);
  EXPECT_TRUE(read.json.isEmpty());
  EXPECT_THROW(await(source.post("/voice/leave", QJsonObject{})), std::runtime_error);
  EXPECT_THROW(await(source.postJson(QJsonObject{})), std::runtime_error);
}
