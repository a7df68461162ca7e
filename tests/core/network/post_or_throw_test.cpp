/*
 * Checks how postOrThrow() and postOrThrowReply() reduce a POST to success or a single
 * AppException. Each test builds a client for a running or a closed port, sends through it and,
 * where a failure may occur, turns the exception into text with outcome() so that results can be
 * compared as plain strings. Unlike dioPostJson(), which returns each status as a value, these
 * functions throw on error statuses and on transport failures.
 */
#include "core/network/post_or_throw.h"
#include "core/network/read_list.h"

#include "core/error/exceptions.h"
#include "core/logging/app_logger.h"
#include "core/service_status/service_status.h"
#include "core/time/clock.h"

#include "support/fake_service.h"
#include "support/test_async.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class PostOrThrowTest : public ::testing::Test {
 protected:
  // Every client made here is given pointers to the fixture's log and status, so none may outlive
  // the test.
  std::shared_ptr<HttpClient> clientFor(const QUrl& base) {
    HttpClientOptions options;
    options.baseUrl = base;
    return std::make_shared<HttpClient>(
        options, [] { return std::optional<QString>(); }, HttpClient::TokenCallback{}, &log, &status);
  }

  // What the request threw, as text; "" when it succeeded.
  static QCoro::Task<QString> outcome(QCoro::Task<Unit> task) {
    // The task is moved into this coroutine and awaited inside the try, so an exception from it
    // arrives here. Anything that is not an AppException escapes and fails the test.
    try {
      co_await std::move(task);
    } catch (const AppException& e) {
      co_return e.toString();
    }
    co_return QString();
  }

  ScopedVirtualClock clock;
  FakeService service;
  AppLogger log;
  ServiceStatus status;
};

}  // namespace

TEST_F(PostOrThrowTest, StatusesAndBodiesGiveOneOutcomeEach) {
  struct Case {
    const char* name;
    FakeReply reply;
    QString thrown;  // the exception's text form; "" for success
  };
  // The expected texts come from toString() itself, so a change of its format does not break the
  // table, while a wrong type, message or status still does.
  const QString forbidden = ServerException("Yetkin yok", 403).toString();
  const QString defaultText500 = ServerException(kDefaultFailText, 500).toString();
  const QString defaultText400 = ServerException(kDefaultFailText, 400).toString();
  // The last case differs from the reading functions: dioGetMap() throws a JsonTypeError when
  // "error" is the number 5, whereas a POST keeps the 400 and uses the default text.
  const QList<Case> cases{
      {"200", FakeReply::json(QJsonObject{{"ok", true}}), ""},
      {"204 without a body", FakeReply::empty(204), ""},
      {"403 with an error text", FakeReply::error("Yetkin yok", 403), forbidden},
      {"500 that is not JSON", FakeReply::raw("<html>", 500, "text/html"), defaultText500},
      {"an error that is not a text keeps the status", FakeReply::json(QJsonObject{{"error", 5}}, 400),
       defaultText400},
  };
  auto client = clientFor(QUrl(service.baseUrl()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Registering the same route again replaces the earlier reply, so one path serves every case.
    service.on("POST", "/w", c.reply);
    EXPECT_EQ(await(outcome(postOrThrow(client, QStringLiteral("/w"), QJsonObject{{"a", 1}}))), c.thrown);
  }
  EXPECT_EQ(service.last("POST", "/w")->json, QJsonValue(QJsonObject{{"a", 1}}));
}

TEST_F(PostOrThrowTest, TheReplyFormHandsBackTheBody) {
  service.on("POST", "/w", FakeReply::json(QJsonObject{{"id", "g1"}}));
  // The temporary client lives until the end of the full expression and so outlasts the await.
  const HttpResponse r = await(postOrThrowReply(clientFor(QUrl(service.baseUrl())), QStringLiteral("/w"), {}));
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(QJsonDocument::fromJson(r.body).object().value("id").toString(), QStringLiteral("g1"));
}

TEST_F(PostOrThrowTest, ATransportProblemIsANetworkException) {
  // The port belongs to a service that is gone by the time the client connects, so the connection
  // is refused.
  quint16 port = 0;
  {
    FakeService gone;
    port = gone.port();
  }
  auto client = clientFor(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
  const QString thrown = await(outcome(postOrThrow(client, QStringLiteral("/w"), {})));
  // Only the exception type is fixed; the rest of the text is left open.
  EXPECT_TRUE(thrown.startsWith(QStringLiteral("NetworkException"))) << thrown.toStdString();
}
