/*
 * Runs coroutines that return, throw or report an HTTP status through the guarded runners and
 * checks which side of the result comes out. runGuarded and runGuardedVoid turn an exception into
 * a failure by its type, while the tests of runStatus and runJson feed them status codes. await
 * drives each task to its end, so the assertions work on plain values.
 */
#include "core/error/result.h"

#include "support/test_async.h"

#include <stdexcept>

#include <gtest/gtest.h>

using namespace tavrune;
using tavrune::testing::await;

namespace {

// The exception is copied into the closure and thrown with its concrete type E, which is what the
// mapping depends on.
template <typename E>
std::function<QCoro::Task<int>()> throwing(E e) {
  return [e]() -> QCoro::Task<int> {
    throw e;
    // Never reached, but needed: without a co_ keyword the lambda would be an ordinary function
    // that throws at the call, not a coroutine whose task carries the exception.
    co_return 0;
  };
}

}  // namespace

TEST(RepositoryRunners, RunMapsEachExceptionToItsFailure) {
  struct Case {
    std::function<QCoro::Task<int>()> call;
    Failure::Kind kind;
    QString message;
    std::optional<int> status;
  };
  // A plain std::runtime_error also becomes a Server failure, but without a status, which sets it
  // apart from a real server answer such as the 404.
  const std::vector<Case> cases = {
      {throwing(ServerException("Guild not found", 404)), Failure::Kind::Server, "Guild not found", 404},
      {throwing(NetworkException("Connection refused")), Failure::Kind::Network, "Connection refused", std::nullopt},
      {throwing(CacheException("no user")), Failure::Kind::Cache, "no user", std::nullopt},
      {throwing(AuthException("banned", 403, QJsonObject{{"banned", true}})), Failure::Kind::Auth, "banned", 403},
      {throwing(std::runtime_error("bad cast")), Failure::Kind::Server, "bad cast", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto r = await(runGuarded<int>(c.call));
    ASSERT_TRUE(r.isLeft());
    EXPECT_EQ(r.failure().kind, c.kind);
    EXPECT_EQ(r.failure().message, c.message);
    EXPECT_EQ(r.failure().statusCode, c.status);
  }
  const auto ok = await(runGuarded<int>([]() -> QCoro::Task<int> { co_return 7; }));
  ASSERT_TRUE(ok.isRight());
  EXPECT_EQ(ok.fold([](const Failure&) { return -1; }, [](int v) { return v; }), 7);
}

TEST(RepositoryRunners, VoidRunnerKeepsTheCallAliveAndMapsItsFailure) {
  int calls = 0;
  // The closure is a temporary that owns keep, and the coroutine reads its captures through that
  // closure after an inner co_await. The runner has to hold the callable until the task ends, or
  // *keep would be read from a destroyed object.
  const auto done = await(runGuardedVoid([&calls, keep = std::make_shared<int>(1)]() -> QCoro::Task<> {
    co_await QCoro::Task<>([]() -> QCoro::Task<> { co_return; }());
    calls += *keep;
  }));
  EXPECT_TRUE(done.isRight());
  EXPECT_EQ(calls, 1);
  const auto failed = await(runGuardedVoid([]() -> QCoro::Task<> {
    throw NetworkException("offline");
    co_return;
  }));
  ASSERT_TRUE(failed.isLeft());
  EXPECT_EQ(failed.failure(), NetworkFailure("offline"));
}

TEST(RepositoryRunners, StatusAndJsonRunners) {
  // 200 and 299 are the two ends of the success range. The 408 below fails with an empty message,
  // since a bare status brings no text.
  for (int s : {200, 204, 299}) EXPECT_TRUE(await(runStatus([s]() -> QCoro::Task<int> { co_return s; })).isRight());
  const auto refused = await(runStatus([]() -> QCoro::Task<int> { co_return 408; }));
  ASSERT_TRUE(refused.isLeft());
  EXPECT_EQ(refused.failure(), ServerFailure(QString(), 408));

  const auto created = await(runJson([]() -> QCoro::Task<std::pair<QJsonObject, int>> {
    co_return std::pair{QJsonObject{{"id", 1}}, 201};
  }));
  ASSERT_TRUE(created.isRight());
  EXPECT_EQ(created.value().value("id").toInt(), 1);
  const auto rejected = await(runJson([]() -> QCoro::Task<std::pair<QJsonObject, int>> {
    co_return std::pair{QJsonObject{{"error", "taken"}}, 409};
  }));
  EXPECT_EQ(rejected.failure(), ServerFailure("taken", 409));
  // Here "error" is a number, so it is not used as text: the failure keeps the 500 and has an
  // empty message, not "3".
  const auto noText = await(runJson([]() -> QCoro::Task<std::pair<QJsonObject, int>> {
    co_return std::pair{QJsonObject{{"error", 3}}, 500};
  }));
  EXPECT_EQ(noText.failure(), ServerFailure(QString(), 500));
}
