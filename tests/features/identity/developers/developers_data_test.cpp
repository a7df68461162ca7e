/*
 * Checks the developers controller against a fake service: the request behind each operation, the
 * values made from replies, and the way failures reach the caller. Small coroutine adapters reduce
 * the operations' different results to one bool, so a single table can run them, and thrownFailure
 * turns a thrown Failure into a value that can be inspected. A reply has to be set with service.on
 * before the call that receives it. How apps and bots are parsed is tested apart, with no service
 * involved.
 */
#include "core/json/json_read.h"
#include "features/identity/developers/developers_providers.h"
#include "features/identity/developers/presentation/controllers/developers_controller.h"

#include "features/community/channels/guild_admin_test_env.h"

#include <QJsonArray>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class DevelopersDataTest : public GuildAdminEnv {
 protected:
  // Asks the provider on each call instead of keeping a controller, so a call made after
  // useBaseUrl uses whatever the provider gives by then.
  std::shared_ptr<DevelopersController> controller() { return read(developersControllerProvider); }
};

// The task is taken by value, so this coroutine's frame owns it while it is suspended. True means
// that the read ended without throwing; the bots themselves are dropped.
QCoro::Task<bool> listed(QCoro::Task<QList<DirectoryBot>> task) {
  co_await std::move(task);
  co_return true;
}

// Just 200 counts as a success here; another 2xx status would give false.
QCoro::Task<bool> replied(QCoro::Task<PostJsonResult> task) {
  const PostJsonResult r = co_await std::move(task);
  co_return r.status == 200;
}

QCoro::Task<bool> statusOk(QCoro::Task<int> task) {
  const int status = co_await std::move(task);
  co_return status == 200;
}

// The failure a list read throws, or none.
template <typename T>
QCoro::Task<std::optional<Failure>> thrownFailure(QCoro::Task<T> task) {
  // A Failure is caught and returned as a value; an exception of another type is not caught and
  // passes on to the awaiting test.
  try {
    co_await std::move(task);
  } catch (const Failure& f) {
    co_return f;
  }
  co_return std::nullopt;
}

}  // namespace

TEST(DeveloperReadsTest, FieldsReadByTheirKind) {
  struct Case {
    const char* json;
    bool isPublic;
    int servers;
    QString id;
  };
  // A flag is true only for JSON's own true: the text "true" and the number 1 both read as false.
  // An id may be a number and becomes text, 7 giving "7". A count is cut, not rounded, so 3.9
  // gives 3, and a missing or null count is 0.
  const QList<Case> cases{
      {R"({"id":"a1","public":true,"servers":2})", true, 2, "a1"},
      {R"({"id":7,"public":"true","servers":3.9})", false, 3, "7"},
      {R"({"public":1})", false, 0, ""},
      {R"({"servers":null})", false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const DeveloperApp app = DeveloperApp::fromJson(json::parseObject(QByteArray(c.json)).value());
    EXPECT_EQ(app.isPublic, c.isPublic);
    EXPECT_EQ(app.servers, c.servers);
    EXPECT_EQ(app.id, c.id);
  }
  // A number may be missing but may not be of another kind: the text "3" and the value true throw
  // instead of being turned into 3 or 1.
  for (const char* bad : {R"({"servers":"3"})", R"({"suggestedPermissions":true})"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(DeveloperApp::fromJson(json::parseObject(QByteArray(bad)).value()), JsonTypeError);
  }
  // The two bot types are as strict about their numbers, here with a text and a list in a number's
  // place.
  EXPECT_THROW(DirectoryBot::fromJson(json::parseObject(QByteArray(R"({"commands":"2"})")).value()), JsonTypeError);
  EXPECT_THROW(GuildBot::fromJson(json::parseObject(QByteArray(R"({"permissions":[]})")).value()), JsonTypeError);
  const GuildBot bot = GuildBot::fromJson(json::parseObject(QByteArray(R"({"bot":"b","permissions":3.7})")).value());
  EXPECT_EQ(bot.permissions, 3);
}

TEST_F(DevelopersDataTest, EveryOperationSendsItsRequest) {
  // The table's lambdas copy this helper, so the controller is looked up when a row runs and not
  // while the table is built.
  auto c = [this] { return controller(); };
  // A row holds a label, the call, the method, the path, the expected JSON body and the expected
  // query pairs. A GET row with a query puts {} in the body's place so that the query lands in the
  // right field.
  expectWire({
      {"apps", [=]() -> QCoro::Task<bool> { co_await c()->getApps(); co_return true; }, "GET", "/developers/apps"},
      {"directory, empty search", [=] { return listed(c()->getDirectory("")); }, "GET", "/directory", {}, {{"q", ""}}},
      {"official bots", [=] { return listed(c()->getOfficialBots()); }, "GET", "/directory", {},
       {{"q", ""}, {"verified", "1"}}},
      {"guild bots", [=]() -> QCoro::Task<bool> { co_await c()->getGuildBots("g1"); co_return true; }, "GET",
       "/guilds/bots", {}, {{"guildId", "g1"}}},
      {"create", [=] { return replied(c()->createApp("", "d")); }, "POST", "/developers/apps",
       QJsonObject{{"name", ""}, {"description", "d"}}},
      {"token", [=] { return replied(c()->regenToken("a1")); }, "POST", "/developers/apps/token", QJsonObject{{"id", "a1"}}},
      {"secret", [=] { return replied(c()->regenSecret("a1")); }, "POST", "/developers/apps/regen-secret",
       QJsonObject{{"id", "a1"}}},
      {"update with no redirect text", [=] { return statusOk(c()->updateApp("a1", "d", true, "", "i", "e", "s", 3)); },
       "POST", "/developers/apps/update",
       QJsonObject{{"id", "a1"}, {"description", "d"}, {"public", true}, {"redirectUris", ""}, {"icon", "i"},
                   {"interactionsEndpointUrl", "e"}, {"supportUrl", "s"}, {"suggestedPermissions", 3}}},
      {"delete", [=] { return statusOk(c()->deleteApp("a1")); }, "POST", "/developers/apps/delete",
       QJsonObject{{"id", "a1"}}},
      {"add", [=] { return replied(c()->addBot("helper", "g1", 5)); }, "POST", "/guilds/bots/add",
       QJsonObject{{"guildId", "g1"}, {"bot", "helper"}, {"permissions", 5}}},
      {"permissions", [=] { return statusOk(c()->setBotPermissions("helper", "g1", 0)); }, "POST",
       "/guilds/bots/permissions", QJsonObject{{"guildId", "g1"}, {"bot", "helper"}, {"permissions", 0}}},
      {"remove", [=] { return statusOk(c()->removeBot("helper", "g1")); }, "POST", "/guilds/bots/remove",
       QJsonObject{{"guildId", "g1"}, {"bot", "helper"}}},
      {"invoke without targets", [=] { return replied(c()->invokeCommand("c1", "roll", QJsonObject{})); }, "POST",
       "/interactions/invoke", QJsonObject{{"channelId", "c1"}, {"command", "roll"}, {"options", QJsonObject{}}}},
      {"user command", [=] { return replied(c()->invokeCommand("c1", "Wave", QJsonObject{}, QString("ann"))); }, "POST",
       "/interactions/invoke",
       QJsonObject{{"channelId", "c1"}, {"command", "Wave"}, {"options", QJsonObject{}}, {"targetUser", "ann"}}},
  });
}

// A channel's commands keep the service's order and their options' order;
// a "type" or "options" of the wrong kind fails the whole read.
TEST_F(DevelopersDataTest, CommandsReadInOrderAndAnOddTypeFailsTheRead) {
  // Both lists are out of alphabetical order, zeta before alpha and b before a, so a reader that
  // sorted would fail. The type 2.7, the numeric description and the stray text among the options
  // each test one leniency of the parser.
  const QJsonArray commands{
      QJsonObject{{"name", "zeta"}, {"bot", "b1"}, {"type", 2.7}},
      QJsonObject{{"name", "alpha"},
                  {"description", 5},
                  {"options", QJsonArray{QJsonObject{{"name", "b"}}, "not a map", QJsonObject{{"name", "a"}}}}},
  };
  service.on("GET", "/interactions/commands/list", FakeReply::json(QJsonObject{{"commands", commands}}));
  const QList<SlashCommand> read = await(controller()->getCommands("c1"));
  EXPECT_EQ(service.last("GET", "/interactions/commands/list")->query.queryItemValue("channel"), "c1");
  ASSERT_EQ(read.size(), 2);
  EXPECT_EQ(read[0].name, "zeta");
  EXPECT_EQ(read[0].type, 2) << "a number is truncated";
  EXPECT_TRUE(read[0].options.isEmpty());
  EXPECT_EQ(read[1].type, 1) << "no type: a slash command";
  EXPECT_EQ(read[1].description, "5");
  // Three entries were sent and two remain: an option that is not an object is skipped, whereas
  // options that are not a list fail the read in the cases below.
  ASSERT_EQ(read[1].options.size(), 2);
  EXPECT_EQ(read[1].options[0].value("name"), "b");
  EXPECT_EQ(read[1].options[1].value("name"), "a");

  struct Case {
    const char* name;
    QJsonObject odd;
  };
  const QList<Case> cases{
      {"a text type", QJsonObject{{"name", "x"}, {"type", "1"}}},
      {"a true type", QJsonObject{{"name", "x"}, {"type", true}}},
      {"options as a map", QJsonObject{{"name", "x"}, {"options", QJsonObject{{"name", "a"}}}}},
      {"options as a text", QJsonObject{{"name", "x"}, {"options", "a"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The odd command follows a good one, so a reader that merely skipped it would return one
    // command and throw nothing.
    service.on("GET", "/interactions/commands/list",
               FakeReply::json(QJsonObject{{"commands", QJsonArray{QJsonObject{{"name", "fine"}}, c.odd}}}));
    const std::optional<Failure> failure = await(thrownFailure(controller()->getCommands("c1")));
    ASSERT_TRUE(failure) << "the whole read fails";
    // The reply did arrive and only its content was unusable, so the failure is neither a network
    // one nor one with a status.
    EXPECT_FALSE(failure->isNetwork());
    EXPECT_FALSE(failure->statusCode);
  }
}

// Three conventions are checked: calls that return a status give the code, calls that return a
// record give the status with its JSON, and list reads throw a Failure.
TEST_F(DevelopersDataTest, FailuresFollowEachOperationsConvention) {
  // A reply outside 2xx reaches the caller as sent.
  service.on("POST", "/developers/apps/delete", FakeReply::error("no permission", 403));
  EXPECT_EQ(await(controller()->deleteApp("a1")), 403);
  service.on("POST", "/guilds/bots/add", FakeReply::error("unknown bot", 404));
  const PostJsonResult refused = await(controller()->addBot("x", "g1", 0));
  EXPECT_EQ(refused.status, 404);
  EXPECT_EQ(refused.json.value("error"), "unknown bot");
  service.on("POST", "/developers/apps/token", FakeReply::raw("not json", 200));
  // A body that is not JSON keeps its 200 and gives an empty object, so a status of 200 alone does
  // not tell a caller that a token came back.
  const PostJsonResult odd = await(controller()->regenToken("a1"));
  EXPECT_EQ(odd.status, 200);
  EXPECT_TRUE(odd.json.isEmpty());

  // One text count fails the whole list, as a ServerFailure without status.
  service.on("GET", "/developers/apps",
             FakeReply::json(QJsonObject{{"apps", QJsonArray{QJsonObject{{"id", "a"}}, QJsonObject{{"servers", "3"}}}}}));
  const std::optional<Failure> listFailure = await(thrownFailure(controller()->getApps()));
  ASSERT_TRUE(listFailure);
  EXPECT_FALSE(listFailure->statusCode);
  service.on("GET", "/guilds/bots", FakeReply::error("Yetkin yok", 403));
  const std::optional<Failure> refusedList = await(thrownFailure(controller()->getGuildBots("g1")));
  ASSERT_TRUE(refusedList);
  // The status that deleteApp returned as a plain number travels inside the thrown Failure here.
  EXPECT_EQ(refusedList->statusCode, 403);

  // A refused connection: records ({}, 0), statuses 0, lists a network failure.
  useBaseUrl(refusedUrl());
  // These calls come last because the base address now refuses connections, so the replies set
  // above no longer reach the controller.
  EXPECT_EQ(await(controller()->createApp("n", "d")).status, 0);
  EXPECT_EQ(await(controller()->setBotPermissions("b", "g", 1)), 0);
  EXPECT_EQ(await(controller()->getInteractionResult("i1")).status, 0);
  const std::optional<Failure> offline = await(thrownFailure(controller()->getDirectory("q")));
  ASSERT_TRUE(offline);
  EXPECT_TRUE(offline->isNetwork());
}
