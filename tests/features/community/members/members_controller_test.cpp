/*
 * Follows member moderation through three layers that report trouble differently: the data source
 * throws, the repository returns a Failure, and the controller answers true or false. A table of
 * controller calls with their expected path and body drives the success and failure tests. A
 * separate test reads the member list through the guilds controller, passing each page's cursor to
 * the next request. Replies are scripted before each call, and objects are read again after the
 * base URL changes, since that builds a new container.
 */
#include "features/community/members/presentation/controllers/members_controller.h"
#include "core/network/read_list.h"

#include "features/community/guilds/guilds_providers.h"
#include "features/community/guilds/guilds_test_env.h"
#include "features/community/guilds/presentation/controllers/guilds_controller.h"
#include "features/community/members/data/datasources/members_remote_data_source.h"
#include "features/community/members/domain/entities/member_map.h"
#include "features/community/members/domain/repositories/members_repository.h"
#include "features/community/members/members_providers.h"

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class MembersTest : public GuildsEnv {
 protected:
  std::shared_ptr<MembersController> members() { return read(membersControllerProvider); }
};

struct ModerationCase {
  const char* name;
  // Controller calls take the username last, after the minutes, reason or role, while the body
  // names each value.
  std::function<QCoro::Task<bool>(MembersController&)> call;
  QString path;
  // Compared as a whole, so an extra or missing key fails as well as a wrong value.
  QJsonObject body;
};

// Zero minutes and an empty reason are still sent as keys in the body, not left out.
QList<ModerationCase> moderationCases() {
  return {
      {"timeout of 0 lifts it",
       [](auto& m) { return m.timeout("g1", 0, "ayse"); },
       "/guilds/members/timeout",
       {{"guildId", "g1"}, {"username", "ayse"}, {"minutes", 0}}},
      {"timeout",
       [](auto& m) { return m.timeout("g1", 60, "ayse"); },
       "/guilds/members/timeout",
       {{"guildId", "g1"}, {"username", "ayse"}, {"minutes", 60}}},
      {"ban without a reason",
       [](auto& m) { return m.ban("g1", "", "spam"); },
       "/guilds/members/ban",
       {{"guildId", "g1"}, {"username", "spam"}, {"reason", ""}}},
      {"ban with a reason",
       [](auto& m) { return m.ban("g1", "reklam", "spam"); },
       "/guilds/members/ban",
       {{"guildId", "g1"}, {"username", "spam"}, {"reason", "reklam"}}},
      {"unban",
       [](auto& m) { return m.unban("g1", "spam"); },
       "/guilds/members/unban",
       {{"guildId", "g1"}, {"username", "spam"}}},
      {"kick",
       [](auto& m) { return m.kick("g1", "ayse"); },
       "/guilds/members/kick",
       {{"guildId", "g1"}, {"username", "ayse"}}},
      {"role",
       [](auto& m) { return m.setRole("g1", "admin", "ayse"); },
       "/guilds/members/role",
       {{"guildId", "g1"}, {"username", "ayse"}, {"role", "admin"}}},
      {"own nickname",
       [](auto& m) { return m.setNickname("g1", "Kaptan"); },
       "/guilds/members/nickname",
       {{"guildId", "g1"}, {"nickname", "Kaptan"}}},
      {"transfer goes directly under /guilds",
       [](auto& m) { return m.transferOwnership("g1", "mehmet"); },
       "/guilds/transfer",
       {{"guildId", "g1"}, {"username", "mehmet"}}},
  };
}

}  // namespace

TEST_F(MembersTest, EachOperationPostsItsBodyAndAnswersTrue) {
  for (const auto& c : moderationCases()) {
    SCOPED_TRACE(c.name);
    service.on("POST", c.path, FakeReply::json(QJsonObject{{"ok", true}}));
    // only() expects exactly one request for the path. Timeout and ban have two rows each, so
    // without this the second row would find two.
    service.clearLog();
    EXPECT_TRUE(await(c.call(*members())));
    const RecordedRequest r = only("POST", c.path);
    EXPECT_EQ(r.json, QJsonValue(c.body)) << r.body.toStdString();
    // The test environment's client supplies the token "tok", and it must reach moderation
    // requests as a bearer header.
    EXPECT_EQ(r.header("authorization"), "Bearer tok");
  }
}

// The controller hides the kind of failure: a refusal, an unreadable body, a time-out and a
// refused connection all give false.
TEST_F(MembersTest, EveryFailureAnswersFalse) {
  struct Outcome {
    const char* name;
    FakeReply reply;
    bool ok;
  };
  // A 204 without a body is a success, but a 302 is not, so being below 400 is not enough. Nine
  // calls with four outcomes make 36 combinations.
  const QList<Outcome> outcomes{
      {"204", FakeReply::empty(204), true},
      {"403 with an error text", FakeReply::error("Yetkin yok", 403), false},
      {"500 not JSON", FakeReply::raw("<html>", 500, "text/html"), false},
      {"302", FakeReply::empty(302), false},
  };
  for (const auto& c : moderationCases()) {
    for (const auto& o : outcomes) {
      SCOPED_TRACE(std::string(c.name) + " / " + o.name);
      service.on("POST", c.path, o.reply);
      EXPECT_EQ(await(c.call(*members())), o.ok);
    }
  }

  const auto kick = [](MembersController& m) { return m.kick("g1", "ayse"); };
  service.on("POST", "/guilds/members/kick", FakeReply::held());
  // The optional keeps two endings apart: timedOut returns a default value if the task does not
  // finish, and with a plain bool that would be false and pass.
  EXPECT_EQ(
      timedOut<std::optional<bool>>([&]() -> QCoro::Task<std::optional<bool>> { co_return co_await kick(*members()); }),
      std::optional<bool>(false));

  // Comes last because the scripted service is out of reach from here on.
  useBaseUrl(refusedUrl());
  for (const auto& c : moderationCases()) {
    SCOPED_TRACE(std::string(c.name) + " / refused");
    EXPECT_FALSE(await(c.call(*members())));
  }
}

TEST_F(MembersTest, LowerLayersCarryTheFailure) {
  service.on("POST", "/guilds/members/ban", FakeReply::error("Yetkin yok", 403));
  auto remote = read(membersRemoteDataSourceProvider);
  // The exception's text form carries both the status and the server's message.
  EXPECT_EQ(await(thrownText(remote->ban("g1", "spam", ""))), "ServerException(403): Yetkin yok");
  auto repo = read(membersRepositoryProvider);
  EXPECT_EQ(await(failureOf(repo->ban("g1", "spam", ""))), ServerFailure("Yetkin yok", 403));
  service.on("POST", "/guilds/members/ban", FakeReply::raw("oops", 500));
  // The body "oops" is not JSON, so the default text is used and the status 500 stays.
  EXPECT_EQ(await(failureOf(repo->ban("g1", "spam", ""))), ServerFailure(kDefaultFailText, 500));

  // Both pointers belong to the container about to be replaced; the checks below read new ones.
  remote.reset();
  repo.reset();
  useBaseUrl(refusedUrl());
  EXPECT_TRUE(
      await(thrownText(read(membersRemoteDataSourceProvider)->kick("g1", "a"))).startsWith("NetworkException: "));
  const auto failure = await(failureOf(read(membersRepositoryProvider)->kick("g1", "a")));
  ASSERT_TRUE(failure);
  EXPECT_TRUE(failure->isNetwork());
}

// The member list is read through the guild list controller, page by page.
TEST_F(MembersTest, PagesFollowTheCursorUntilItEnds) {
  service.on("GET", "/guilds", FakeReply::json(QJsonArray{}));
  // Answers by cursor: without one, member a and c2; for c2, an empty page and c3; for c3, member
  // b and a null cursor that ends the list.
  service.on("GET", "/guilds/members", [](const RecordedRequest& r) {
    const QString after = r.query.queryItemValue("after");
    if (!r.query.hasQueryItem("after"))
      return FakeReply::json(
          QJsonObject{{"members", QJsonArray{QJsonObject{{"username", "a"}}}}, {"nextCursor", "c2"}});
    if (after == "c2") return FakeReply::json(QJsonObject{{"members", QJsonArray{}}, {"nextCursor", "c3"}});
    return FakeReply::json(
        QJsonObject{{"members", QJsonArray{QJsonObject{{"username", "b"}}}}, {"nextCursor", QJsonValue::Null}});
  });
  auto guilds = read(guildsControllerProvider);

  QList<QJsonObject> held;
  std::optional<QString> cursor;
  int pages = 0;
  // The first request has no cursor, so the body must run before the condition is tested. The
  // limit of 10 stops the loop if the cursor fails to end.
  do {
    const MembersPage page = readMembersPage(await(guilds->getMembersPage("g1", cursor)));
    held += page.members;
    cursor = page.nextCursor;
    ++pages;
  } while (cursor && pages < 10);
  // The empty second page must not stop the loop: three pages give one, zero and one members, two
  // in all.
  EXPECT_EQ(pages, 3);
  ASSERT_EQ(held.size(), 2);
  EXPECT_EQ(memberUsername(held[1]), "b");
  const auto requests = service.requestsTo("GET", "/guilds/members");
  ASSERT_EQ(requests.size(), 3);
  // The first request leaves "after" out entirely; sending it empty would fail this comparison.
  EXPECT_EQ(requests[0].query.queryItems(), (QList<QPair<QString, QString>>{{"guildId", "g1"}}));
  EXPECT_EQ(requests[2].query.queryItems(), (QList<QPair<QString, QString>>{{"guildId", "g1"}, {"after", "c3"}}));

  // The whole-list read sees only the first page.
  const auto firstOnly = await(guilds->getMembers("g1"));
  // getMembers does not follow the cursor c2, so member b is missing from its result.
  ASSERT_EQ(firstOnly.size(), 1);
  EXPECT_EQ(memberUsername(firstOnly[0]), "a");
}
