/*
 * Drives HttpClient and the dio request functions against a local FakeService and checks what
 * reaches the wire, what comes back and what is recorded on the side. The fixture ties one client
 * to a token, a list of refreshed tokens, a log and a ServiceStatus, so a test changes these
 * between awaited requests and reads them afterwards. A reply has to be registered before the
 * request it answers. The raw client hands HTTP statuses back as values, while the reading
 * functions turn failures into exceptions. Time is virtual, so a timeout runs out when a test
 * advances the clock.
 */
#include "core/network/http_client.h"
#include "core/network/read_list.h"

#include "core/error/exceptions.h"
#include "core/logging/app_logger.h"
#include "core/service_status/service_status.h"
#include "core/time/clock.h"

#include "support/fake_service.h"
#include "support/test_async.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class HttpClientTest : public ::testing::Test {
 protected:
  // The client needs the service's base URL, so it is made in the constructor body, after all
  // members exist.
  HttpClientTest() { client = makeClient(QUrl(service.baseUrl())); }

  std::unique_ptr<HttpClient> makeClient(const QUrl& base) {
    HttpClientOptions options;
    options.baseUrl = base;
    // The token is fetched through a callback rather than copied, so a test can change `token`
    // after the client is built and the next request uses the new value.
    return std::make_unique<HttpClient>(
        options, [this] { return token; }, [this](const QString& t) { refreshed.append(t); }, &log, &status);
  }

  // Members are destroyed in reverse order: the client goes first, while the log, status, service
  // and clock it was set up with still exist. Keep the clock first and the client last.
  ScopedVirtualClock clock;
  FakeService service;
  AppLogger log;
  ServiceStatus status;
  // No value and an empty string both mean "not signed in"; neither may produce an Authorization
  // header.
  std::optional<QString> token;
  QStringList refreshed;
  std::unique_ptr<HttpClient> client;
};

// Gives a URL on which nothing listens: a FakeService takes a free port, and the inner scope
// destroys it before the URL is built, so a connection there is refused.
QUrl refusedUrl() {
  quint16 port = 0;
  {
    FakeService gone;
    port = gone.port();
  }
  return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

}  // namespace

TEST_F(HttpClientTest, AddsBearerTokenOnlyWhenPresentAndKeepsExplicitAuthorization) {
  service.on("GET", "/me", FakeReply::json(QJsonObject{}));
  await(client->get("/me"));
  // The optional now holds a value, but an empty one. Testing only has_value() would send a bare
  // "Bearer ".
  token = QString();
  await(client->get("/me"));
  token = QStringLiteral("tok-1");
  await(client->get("/me"));
  // `token` is still "tok-1" here, so this request shows that a header given by the caller wins
  // over the stored token.
  RequestOptions explicitAuth;
  explicitAuth.headers.insert("Authorization", "Bearer other");
  await(client->get("/me", {}, explicitAuth));

  // The requests come back in the order they were sent: no token, empty token, "tok-1", explicit
  // header.
  const auto reqs = service.requestsTo("GET", "/me");
  ASSERT_EQ(reqs.size(), 4);
  EXPECT_FALSE(reqs[0].hasHeader("authorization"));
  EXPECT_FALSE(reqs[1].hasHeader("authorization"));
  EXPECT_EQ(reqs[2].header("authorization"), "Bearer tok-1");
  EXPECT_EQ(reqs[3].header("authorization"), "Bearer other");
}

TEST_F(HttpClientTest, RefreshedTokenHeaderIsAdoptedUnlessEmpty) {
  // The first reply carries a new token and the second an empty one. Adopting the empty one would
  // wipe a working login, so `refreshed` must hold a single entry.
  service.onSequence("GET", "/x", {FakeReply::json(QJsonObject{}).withHeader("x-refresh-token", "new-tok"),
                                   FakeReply::json(QJsonObject{}).withHeader("x-refresh-token", "")});
  await(client->get("/x"));
  await(client->get("/x"));
  EXPECT_EQ(refreshed, QStringList{"new-tok"});
}

TEST_F(HttpClientTest, ReportsEveryOutcomeToServiceStatus) {
  struct Case {
    FakeReply reply;
    ServiceState after;
  };
  // The blanks around the number are deliberate: " 45 " must still be read as 45 seconds.
  auto busy = FakeReply::empty(503).withHeader("retry-after", " 45 ");
  // A 503 with a retry time normally means Busy; the state header overrides that.
  auto unavailable = FakeReply::empty(503).withHeader("retry-after", "30").withHeader("x-tavrune-state", "unavailable");
  auto notNumber = FakeReply::empty(503).withHeader("retry-after", "soon");

  service.on("GET", "/s", busy);
  await(client->get("/s"));
  EXPECT_EQ(status.state(), ServiceState::Busy);
  EXPECT_EQ(status.retryAfterSeconds(), 45);

  service.on("GET", "/s", unavailable);
  await(client->get("/s"));
  EXPECT_EQ(status.state(), ServiceState::Unavailable);

  // An unreadable wait time counts as 0 and must not leave the 30 or 45 of an earlier reply
  // standing. The state also returns to Busy, since this reply has no state header.
  service.on("GET", "/s", notNumber);
  await(client->get("/s"));
  EXPECT_EQ(status.retryAfterSeconds(), 0);
  EXPECT_EQ(status.state(), ServiceState::Busy);

  // These statuses refuse the request, yet they prove that the service is up, so they reset the
  // state to Ok and the failure count to 0.
  for (int code : {401, 403, 429}) {
    service.on("GET", "/s", FakeReply::error("x", code));
    await(client->get("/s"));
    EXPECT_EQ(status.state(), ServiceState::Ok) << code;
    EXPECT_EQ(status.consecutiveFailures(), 0) << code;
  }
  // Only the state after three gateway failures in a row is checked. The last is a 503 without a
  // retry time, which here ends in Unreachable, not Busy as above.
  for (auto reply : {FakeReply::empty(502), FakeReply::empty(504), FakeReply::empty(503)}) {
    service.on("GET", "/s", reply);
    await(client->get("/s"));
  }
  EXPECT_EQ(status.state(), ServiceState::Unreachable);
}

TEST_F(HttpClientTest, PathCannotLeaveTheApiHost) {
  service.on("GET", "/guilds", FakeReply::json(QJsonObject{}));
  // A complete URL passed as the path must not replace the host of the base URL, or the bearer
  // token would go to a foreign server.
  const QUrl url = client->urlFor(QStringLiteral("https://evil.example/guilds"));
  EXPECT_EQ(url.host(), QStringLiteral("127.0.0.1"));
  // The query argument comes first and the query written into the path follows it, so "c=2"
  // precedes "b=1".
  EXPECT_EQ(client->urlFor(QStringLiteral("/a?b=1"), QUrlQuery(QStringLiteral("c=2"))).query(), QStringLiteral("c=2&b=1"));
}

TEST_F(HttpClientTest, TrafficLogHasNoSecrets) {
  // One secret is placed in each spot a log line could pick up: the token in a header, the
  // password in the body, and a token in the query.
  token = QStringLiteral("very-secret-token");
  service.on("POST", "/login", FakeReply::error("bad", 500));
  await(client->postJson("/login", QJsonObject{{"username", "ada"}, {"password", "hunter2"}}));
  await(client->get("/x", QUrlQuery(QStringLiteral("token=abc"))));
  const QString all = log.formattedLines().join('\n');
  // Shows that traffic was logged at all; with an empty log the negative checks below would pass
  // without proving anything.
  EXPECT_TRUE(all.contains("POST")) << all.toStdString();
  EXPECT_FALSE(all.contains("hunter2"));
  EXPECT_FALSE(all.contains("very-secret-token"));
  EXPECT_FALSE(all.contains("token=abc"));
}

// ---- request functions -----------------------------------------------------

TEST_F(HttpClientTest, GetListKeepsOnlyObjectsAndTreatsMissingMemberAsEmpty) {
  // Of the three entries 1, {"id": 3} and "x", only the object survives; the others are skipped
  // without an error.
  service.on("GET", "/emojis", FakeReply::json(QJsonObject{{"emojis", QJsonArray{1, QJsonObject{{"id", 3}}, "x"}}}));
  service.on("GET", "/none", FakeReply::json(QJsonObject{}));
  service.on("GET", "/notlist", FakeReply::json(QJsonObject{{"emojis", 5}}));
  const auto list = await(dioGetList(*client, "/emojis", "emojis"));
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list[0].value("id").toInt(), 3);
  EXPECT_TRUE(await(dioGetList(*client, "/none", "emojis")).isEmpty());
  // A missing member means an empty list, but a member that is present with another type is an
  // error.
  EXPECT_THROW(await(dioGetList(*client, "/notlist", "emojis")), JsonTypeError);
}

TEST_F(HttpClientTest, GetListSendsQuery) {
  service.on("GET", "/events", FakeReply::json(QJsonObject{{"events", QJsonArray{}}}));
  await(dioGetList(*client, "/events", "events", QUrlQuery(QStringLiteral("guild=g1"))));
  EXPECT_EQ(service.last("GET", "/events")->query.queryItemValue("guild"), "g1");
}

TEST_F(HttpClientTest, GetMapAndStringList) {
  // A JSON body that is not an object reads as an empty map instead of throwing.
  service.on("GET", "/list-body", FakeReply::json(QJsonArray{1, 2}));
  EXPECT_TRUE(await(dioGetMap(*client, "/list-body")).isEmpty());
  // Entries that are not strings are converted, not dropped: 7 becomes "7" and true becomes
  // "true".
  service.on("GET", "/names", FakeReply::json(QJsonObject{{"users", QJsonArray{"ada", 7, true}}}));
  EXPECT_EQ(await(dioGetStringList(*client, "/names", "users")), (QStringList{"ada", "7", "true"}));
}

TEST_F(HttpClientTest, ReadingFunctionsThrowServerExceptionWithErrorTextOrDefault) {
  struct Case {
    FakeReply reply;
    QString message;
    int status;
  };
  // Only the first reply holds a readable error text. HTML, an array, an empty body and JSON cut
  // off in the middle all fall back to the default text, and the status is kept in every case.
  const Case cases[] = {
      {FakeReply::error("Guild not found", 404), "Guild not found", 404},
      {FakeReply::raw("<html>oops</html>", 500, "text/html"), kDefaultFailText, 500},
      {FakeReply::json(QJsonArray{1}, 500), kDefaultFailText, 500},
      {FakeReply::empty(500), kDefaultFailText, 500},
      {FakeReply::raw("{\"error\":\"trunc", 502), kDefaultFailText, 502},
  };
  for (const auto& c : cases) {
    service.on("GET", "/r", c.reply);
    try {
      await(dioGetMap(*client, "/r"));
      // Without this line a call that returns normally would pass the case unnoticed.
      ADD_FAILURE() << "no exception for " << c.status;
    } catch (const ServerException& e) {
      EXPECT_EQ(e.message(), c.message);
      EXPECT_EQ(e.statusCode(), c.status);
    }
  }
  service.on("GET", "/r", FakeReply::error("Guild not found", 404));
  try {
    await(dioGetMap(*client, "/r"));
  } catch (const ServerException& e) {
    EXPECT_EQ(e.toString(), QStringLiteral("ServerException(404): Guild not found"));
  }
  // Valid JSON whose "error" is a number is not treated like an unreadable body: the reading
  // functions report the wrong type instead of using the default text.
  service.on("GET", "/r", FakeReply::json(QJsonObject{{"error", 5}}, 400));
  EXPECT_THROW(await(dioGetMap(*client, "/r")), JsonTypeError);
}

TEST_F(HttpClientTest, NoContentPasses) {
  // A 204 has no body, so nothing may be parsed; the result is an empty map, not an error.
  service.on("GET", "/empty", FakeReply::empty(204));
  EXPECT_TRUE(await(dioGetMap(*client, "/empty")).isEmpty());
}

TEST_F(HttpClientTest, RefusedConnectionIsNetworkExceptionForReadsAndPassesThroughForPosts) {
  auto offline = makeClient(refusedUrl());
  try {
    await(dioGetMap(*offline, "/me"));
    ADD_FAILURE() << "expected NetworkException";
  } catch (const NetworkException& e) {
    EXPECT_FALSE(e.message().isEmpty());
  }
  // The post functions let the client's TransportError through unchanged, whereas the read above
  // wraps it in a NetworkException. Callers of the two kinds have to catch different types.
  EXPECT_THROW(await(dioPostJson(*offline, "/x", {})), TransportError);
  EXPECT_THROW(await(dioPostStatus(*offline, "/x", {})), TransportError);
}

TEST_F(HttpClientTest, PostJsonReturnsEveryStatusWithBody) {
  // A 422 comes back as a value with its body, so the caller can show why the service refused.
  service.on("POST", "/account/password", FakeReply::json(QJsonObject{{"error", "weak"}}, 422));
  const auto r = await(dioPostJson(*client, "/account/password", QJsonObject{{"a", 1}}));
  EXPECT_EQ(r.status, 422);
  EXPECT_EQ(r.json.value("error").toString(), "weak");
  EXPECT_EQ(service.last("POST", "/account/password")->jsonObject().value("a").toInt(), 1);
  EXPECT_EQ(service.last("POST", "/account/password")->header("content-type"), "application/json");
  // Only the status is wanted here, so a body that is an array does no harm.
  service.on("POST", "/s", FakeReply::json(QJsonArray{}, 201));
  EXPECT_EQ(await(dioPostStatus(*client, "/s", {})), 201);
}

TEST_F(HttpClientTest, ReceiveTimeoutGives408ForPostsAndNetworkExceptionForReads) {
  // A send limit of its own, so the test can see when the client has noticed
  // its request is out and armed the receive limit (the server may hold the
  // request before the client's network thread reports it sent).
  HttpClientOptions options;
  options.baseUrl = QUrl(service.baseUrl());
  // It has to differ from the 30 seconds looked for below; otherwise a pending send timer would be
  // mistaken for the receive timer.
  options.sendTimeoutMs = 25'000;
  client = std::make_unique<HttpClient>(options, [this] { return token; }, HttpClient::TokenCallback{}, &log, &status);
  // Virtual time stands still between calls to advance(), so a receive timer that has just been
  // armed is due exactly 30,000 ms from now.
  const auto receiveArmed = [&] { return clock->hasTimerDueAt(clock->nowMs() + 30'000); };

  service.on("POST", "/slow", FakeReply::held());
  std::optional<PostJsonResult> result;
  auto task = launch([&]() -> QCoro::Task<> { result = co_await dioPostJson(*client, "/slow", {}); });
  // Both conditions are needed. If the clock moved before the receive timer was armed, the limit
  // would start later and would not run out at 30,000 ms.
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1 && receiveArmed(); }));
  // Stops one millisecond short of the limit and then takes the last step, which pins the timeout
  // to exactly 30,000 ms.
  clock->advance(29'999);
  EXPECT_FALSE(result.has_value());
  clock->advance(1);
  ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
  // The service never answered, so this 408 is made on the client side and comes with an empty
  // body.
  EXPECT_EQ(result->status, 408);
  EXPECT_TRUE(result->json.isEmpty());

  service.on("GET", "/slow", FakeReply::held());
  bool threw = false;
  auto read = launch([&]() -> QCoro::Task<> {
    try {
      co_await dioGetMap(*client, "/slow");
    } catch (const NetworkException&) {
      threw = true;
    }
  });
  // The unanswered POST is still counted as held, so the arrival of the read brings the count to
  // 2.
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 2; }));
  clock->advance(30'000);
  ASSERT_TRUE(spinUntil([&] { return threw; }));
}

// ---- redirects and cut-off replies -------------------------------------------

TEST_F(HttpClientTest, RedirectsAreReturnedAsTheirStatusAndNeverFollowed) {
  // This second service would answer both routes with success, so following a redirect would show
  // up as a 200 and in its request list.
  FakeService elsewhere;
  elsewhere.on("GET", "/me", FakeReply::json(QJsonObject{{"username", "x"}}));
  elsewhere.on("POST", "/login", FakeReply::json(QJsonObject{{"token", "x"}}));
  token = QStringLiteral("tok-redirect");
  const QByteArray target = elsewhere.baseUrl().toUtf8();
  // 307 and 308 matter most for the POST: a client that follows them repeats the method and the
  // body, and the password would travel to the other host.
  for (int code : {301, 302, 303, 307, 308}) {
    SCOPED_TRACE(code);
    service.on("GET", "/me", FakeReply::empty(code).withHeader("Location", target + "/me"));
    service.on("POST", "/login", FakeReply::empty(code).withHeader("Location", target + "/login"));

    EXPECT_EQ(await(client->get("/me")).status, code);
    const HttpResponse posted = await(client->postJson("/login", QJsonObject{{"password", "hunter2"}}));
    EXPECT_EQ(posted.status, code);
    // The target is still passed on to the caller in the header, unchanged.
    EXPECT_EQ(posted.header("location"), target + "/login");
    EXPECT_EQ(await(dioPostStatus(*client, "/login", QJsonObject{{"password", "hunter2"}})), code);
    try {
      await(dioGetMap(*client, "/me"));
      ADD_FAILURE() << "a redirect is not a successful read";
    } catch (const ServerException& e) {
      EXPECT_EQ(e.statusCode(), code);
    }
  }
  EXPECT_TRUE(elsewhere.requests().isEmpty());
}

TEST_F(HttpClientTest, AReplyCutOffBeforeItsLengthIsATransportFailure) {
  // The closing "]}" is missing, and the replies below announce 40 bytes more than they send.
  const QByteArray part = R"({"guilds":[{"id":"g1"},{"id":"g2"})";
  // A cut-off reply is a transport failure whatever its status: a 200 must not yield half a list,
  // and a 404 must not be reported as an answer from the service.
  for (int code : {200, 201, 404, 500}) {
    SCOPED_TRACE(code);
    service.on("GET", "/guilds", FakeReply::cutOff(part, part.size() + 40, code));
    service.on("POST", "/guilds", FakeReply::cutOff(part, part.size() + 40, code));
    EXPECT_THROW(await(client->get("/guilds")), TransportError);
    EXPECT_THROW(await(dioGetList(*client, "/guilds", "guilds")), NetworkException);
    EXPECT_THROW(await(dioPostStatus(*client, "/guilds", {})), TransportError);
    EXPECT_THROW(await(dioPostJson(*client, "/guilds", {})), TransportError);
  }
  EXPECT_EQ(status.state(), ServiceState::Unreachable);

  // The same close after a complete body is a normal reply.
  const QByteArray whole = part + "]}";
  // The announced length now equals the bytes sent, so the early close is harmless and both guilds
  // are read.
  service.on("GET", "/guilds", FakeReply::cutOff(whole, whole.size()));
  EXPECT_EQ(await(dioGetList(*client, "/guilds", "guilds")).size(), 2);
}
