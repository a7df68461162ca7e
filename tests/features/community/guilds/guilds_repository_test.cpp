/*
 * Runs guild repository operations against a scripted local HTTP service and checks how each
 * outcome comes back: as a value, or as a Failure of the server or network kind. A table of
 * operations, each with the method and path it hits, drives the first two tests, while the later
 * ones script single routes. A reply has to be registered before the operation that meets it runs.
 * The repository is read from the container again for each call, because changing the base URL
 * replaces the container. Mark-read and boost report errors by other rules than the table's
 * operations, so they have their own test.
 */
#include "features/community/guilds/domain/repositories/guilds_repository.h"
#include "core/network/read_list.h"

#include "features/community/guilds/guilds_providers.h"
#include "features/community/guilds/guilds_test_env.h"

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class GuildsRepositoryTest : public GuildsEnv {
 protected:
  // Reads from the current container on each call, so a call made after useBaseUrl gets the
  // repository of the new container.
  std::shared_ptr<GuildsRepository> repo() { return read(guildsRepositoryProvider); }
};

// One repository operation reduced to its failure side.
struct Op {
  const char* name;
  QString method;
  QString path;
  // Erases the result type: failureOf keeps just the optional Failure, so operations that return
  // lists, guilds or nothing fit in one table.
  std::function<QCoro::Task<std::optional<Failure>>(GuildsRepository&)> run;
};

// The two leaveOrDelete rows differ by the flag alone: false posts to /guilds/leave and true to
// /guilds/delete, so both routes are covered.
QList<Op> throwingStyleOps() {
  return {
      {"list", "GET", "/guilds", [](auto& r) { return failureOf(r.getGuilds()); }},
      {"create", "POST", "/guilds/create", [](auto& r) { return failureOf(r.createGuild("Oda", "")); }},
      {"join", "POST", "/guilds/join", [](auto& r) { return failureOf(r.joinGuild("X")); }},
      {"discover", "GET", "/guilds/discover", [](auto& r) { return failureOf(r.discoverGuilds("q")); }},
      {"members", "GET", "/guilds/members", [](auto& r) { return failureOf(r.getMembers("g1")); }},
      {"invites", "GET", "/guilds/invites", [](auto& r) { return failureOf(r.getInvites("g1")); }},
      {"bans", "GET", "/guilds/bans", [](auto& r) { return failureOf(r.getBans("g1")); }},
      {"leave", "POST", "/guilds/leave", [](auto& r) { return failureOf(r.leaveOrDelete("g1", false)); }},
      {"delete", "POST", "/guilds/delete", [](auto& r) { return failureOf(r.leaveOrDelete("g1", true)); }},
  };
}

}  // namespace

TEST_F(GuildsRepositoryTest, ServerRepliesBecomeServerFailures) {
  for (const auto& op : throwingStyleOps()) {
    SCOPED_TRACE(op.name);
    // A second reply is registered for the same route below, and the test relies on the later one
    // taking over.
    service.on(op.method, op.path, FakeReply::error("Yetkin yok", 403));
    EXPECT_EQ(await(op.run(*repo())), ServerFailure("Yetkin yok", 403));
    service.on(op.method, op.path, FakeReply::raw("<html>oops</html>", 500, "text/html"));
    // An HTML body holds no error text to read, so the default text stands in for it while the
    // status 500 is kept.
    EXPECT_EQ(await(op.run(*repo())), ServerFailure(kDefaultFailText, 500));
  }
}

TEST_F(GuildsRepositoryTest, TransportErrorsBecomeNetworkFailures) {
  // Kept so the second half can return to the live service, which the held reply needs.
  const QUrl served(service.baseUrl());
  useBaseUrl(refusedUrl());
  for (const auto& op : throwingStyleOps()) {
    SCOPED_TRACE(op.name);
    const auto failure = await(op.run(*repo()));
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->isNetwork());
    EXPECT_FALSE(failure->message.isEmpty());
    // No HTTP reply arrived, so there is no status to carry.
    EXPECT_FALSE(failure->statusCode);
  }
  useBaseUrl(served);

  service.on("POST", "/guilds/delete", FakeReply::held());
  // The request reaches the service and stays unanswered; moving the virtual clock by 30'000 makes
  // the client give up, and that also counts as a network failure.
  const auto failure = timedOut<std::optional<Failure>>([&] { return failureOf(repo()->leaveOrDelete("g1", true)); });
  ASSERT_TRUE(failure);
  EXPECT_TRUE(failure->isNetwork());
}

// A failed leave or delete must not read as done.
TEST_F(GuildsRepositoryTest, LeaveAndDeleteReturnTheirFailure) {
  service.on("POST", "/guilds/delete", FakeReply::error("only the owner can delete", 403));
  EXPECT_EQ(await(failureOf(repo()->leaveOrDelete("g1", true))), ServerFailure("only the owner can delete", 403));
  service.on("POST", "/guilds/leave", FakeReply::empty(204));
  EXPECT_EQ(await(failureOf(repo()->leaveOrDelete("g1", false))), std::nullopt);
}

// A reply that arrives but has the wrong shape is a server failure with a message and no status.
TEST_F(GuildsRepositoryTest, WrongReplyShapesBecomeServerFailuresWithoutStatus) {
  struct Case {
    const char* name;
    QString path;
    FakeReply reply;
    std::function<QCoro::Task<std::optional<Failure>>(GuildsRepository&)> run;
  };
  // The outer shape and the members inside are both checked: maxUses given as the text "5" fails
  // the whole read instead of being converted.
  const QList<Case> cases{
      {"guild list as an object", "/guilds", FakeReply::json(QJsonObject{{"guilds", QJsonArray{}}}),
       [](auto& r) { return failureOf(r.getGuilds()); }},
      {"invite count as a text", "/guilds/invites",
       FakeReply::json(QJsonObject{{"invites", QJsonArray{QJsonObject{{"code", "A"}, {"maxUses", "5"}}}}}),
       [](auto& r) { return failureOf(r.getInvites("g1")); }},
      {"invites not a list", "/guilds/invites", FakeReply::json(QJsonObject{{"invites", "x"}}),
       [](auto& r) { return failureOf(r.getInvites("g1")); }},
      {"error member not a text", "/guilds/bans", FakeReply::json(QJsonObject{{"error", 5}}, 400),
       [](auto& r) { return failureOf(r.getBans("g1")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service.on("GET", c.path, c.reply);
    const auto failure = await(c.run(*repo()));
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->isServer());
    // Holds for the last row too: its reply has status 400, but the unreadable error member takes
    // precedence and the status is not reported.
    EXPECT_FALSE(failure->statusCode);
    EXPECT_FALSE(failure->message.isEmpty());
  }
}

TEST_F(GuildsRepositoryTest, ValuesPassThroughInReplyOrder) {
  // g2 comes before g1, so sorting by id would fail the checks below.
  service.on("GET", "/guilds",
             FakeReply::json(QJsonArray{QJsonObject{{"id", "g2"}, {"channels", QJsonArray{QJsonObject{{"id", "c1"}}}}},
                                        QJsonObject{{"id", "g1"}}}));
  const auto guilds = await(repo()->getGuilds());
  ASSERT_TRUE(guilds.isRight());
  ASSERT_EQ(guilds.value().size(), 2);
  EXPECT_EQ(guilds.value()[0].id(), "g2");
  EXPECT_EQ(guilds.value()[0].channels()[0].id(), "c1");
  EXPECT_EQ(guilds.value()[1].id(), "g1");

  // The second item is the number 1, not an object; it is skipped, so two items give one ban and
  // no failure.
  service.on("GET", "/guilds/bans",
             FakeReply::json(QJsonObject{{"bans", QJsonArray{QJsonObject{{"username", "spam"}, {"by", "ayse"}}, 1}}}));
  const auto bans = await(repo()->getBans("g1"));
  ASSERT_TRUE(bans.isRight());
  ASSERT_EQ(bans.value().size(), 1);
  EXPECT_EQ(bans.value()[0].by(), "ayse");
}

TEST_F(GuildsRepositoryTest, MarkReadAndBoostUseTheStatusStyle) {
  service.on("POST", "/guilds/read", FakeReply::error("x", 500));
  // The error text "x" is not passed on: this style keeps the status and leaves the message empty.
  EXPECT_EQ(await(failureOf(repo()->markRead("g1"))), ServerFailure("", 500));
  service.on("POST", "/guilds/read", FakeReply::empty(204));
  EXPECT_EQ(await(failureOf(repo()->markRead("g1"))), std::nullopt);

  service.on("POST", "/guilds/boost", FakeReply::json(QJsonObject{{"level", 1}}, 402));
  const auto boosted = await(repo()->boost("g1", false));
  ASSERT_TRUE(boosted.isRight());
  // A 402 is still a value here, so the caller reads the status to learn that the boost was
  // refused.
  EXPECT_EQ(boosted.value().status, 402);

  service.on("POST", "/guilds/boost", FakeReply::held());
  const auto slow = timedOut<std::optional<int>>([&]() -> QCoro::Task<std::optional<int>> {
    const auto r = co_await repo()->boost("g1", false);
    co_return r.isRight() ? std::optional<int>(r.value().status) : std::nullopt;
  });
  // A time-out is turned into status 408 inside a value. Had it come back as a failure, the lambda
  // would have given nullopt.
  EXPECT_EQ(slow, 408);

  // A refused connection is an error of another kind: a failure with its text form.
  useBaseUrl(refusedUrl());
  const auto refused = await(failureOf(repo()->boost("g1", false)));
  ASSERT_TRUE(refused);
  EXPECT_TRUE(refused->isServer());
  EXPECT_FALSE(refused->statusCode);
  EXPECT_TRUE(refused->message.startsWith("TransportError: ")) << refused->message.toStdString();
}
