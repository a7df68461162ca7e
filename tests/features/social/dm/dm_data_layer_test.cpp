#include "core/json/json_read.h"
#include "features/social/dm/dm_providers.h"
#include "features/social/dm/presentation/controllers/dm_inbox_controller.h"
#include "features/social/dm/presentation/controllers/group_dm_controller.h"

#include "features/community/channels/guild_admin_test_env.h"

#include <QJsonArray>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class DmDataLayerTest : public GuildAdminEnv {
 protected:
  std::shared_ptr<GroupDmController> groups() { return read(groupDmControllerProvider); }
  Result<QList<DmConversation>> conversations() {
    return await(read(dmInboxControllerProvider)->reload());
  }
};

}  // namespace

TEST(DmConversationReaderTest, UnreadIsReadLeniently) {
  struct Case {
    const char* json;
    int unread;
  };
  const QList<Case> cases{
      {R"({"unread":true})", 1},  {R"({"unread":false})", 0}, {R"({"unread":"7"})", 7},
      {R"({"unread":"abc"})", 0}, {R"({"unread":2.9})", 2},   {R"({})", 0},
      {R"({"unread":null})", 0},  {R"({"unread":[1]})", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(DmConversationModel::fromJson(json::parseObject(c.json).value()).value.unread, c.unread);
  }
}

TEST(DmConversationReaderTest, TextsTakeTheirTextFormAndMissingOnesAreEmpty) {
  const DmConversation c =
      DmConversationModel::fromJson(json::parseObject(R"({"last":12,"status":"idle","avatar":null})").value())
          .toEntity();
  EXPECT_EQ(c, (DmConversation{"", "12", 0, "idle", ""}));
  const DmConversationModel round = DmConversationModel::fromJson(DmConversationModel{c}.toJson());
  EXPECT_EQ(round.value, c);
}

TEST(GroupDmReaderTest, CountsMembersAndDefaultsMissingFields) {
  const GroupDm three = GroupDm::fromJson(json::parseObject(R"({"id":9,"members":["a","b","c"],"unread":2.5})").value());
  EXPECT_EQ(three.id, "9");
  EXPECT_EQ(three.name, "");
  EXPECT_EQ(three.last, "");
  EXPECT_EQ(three.memberCount, 3);
  EXPECT_EQ(three.unread, 2);
  const GroupDm bare = GroupDm::fromJson(QJsonObject{});
  EXPECT_EQ(bare.memberCount, 0);
  EXPECT_EQ(bare.unread, 0);
}

TEST_F(DmDataLayerTest, ConversationListSkipsNonObjectsAndAcceptsANullBody) {
  service.on("GET", "/dm/conversations",
             FakeReply::json(QJsonArray{QJsonObject{{"username", "ada"}, {"unread", "3"}}, 5, "x",
                                        QJsonObject{{"username", "bob"}}}));
  Result<QList<DmConversation>> list = conversations();
  ASSERT_TRUE(list.isRight());
  ASSERT_EQ(list.value().size(), 2);
  EXPECT_EQ(list.value()[0].username, "ada");
  EXPECT_EQ(list.value()[0].unread, 3);
  EXPECT_EQ(list.value()[1].username, "bob");
  EXPECT_EQ(service.last("GET", "/dm/conversations")->header("authorization"), "Bearer tok");

  for (const QByteArray& body : {QByteArray("null"), QByteArray()}) {
    service.on("GET", "/dm/conversations", FakeReply::raw(body, 200, "application/json"));
    list = conversations();
    ASSERT_TRUE(list.isRight());
    EXPECT_TRUE(list.value().isEmpty());
  }
}

TEST_F(DmDataLayerTest, ListFailuresBecomeFailures) {
  struct Case {
    const char* name;
    FakeReply reply;
    Failure::Kind kind;
    std::optional<int> status;
    QString message;  // empty: any text
  };
  const QList<Case> cases{
      {"object instead of a list", FakeReply::json(QJsonObject{{"a", 1}}), Failure::Kind::Server, std::nullopt, {}},
      {"404 with an error text", FakeReply::error("yok", 404), Failure::Kind::Server, 404, "yok"},
      {"404 with an empty body", FakeReply::empty(404), Failure::Kind::Server, 404, kDefaultFailText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service.on("GET", "/dm/conversations", c.reply);
    service.on("GET", "/dm/groups", c.reply);
    for (const Failure& f : {conversations().failure(), await(groups()->getGroups()).failure()}) {
      EXPECT_EQ(f.kind, c.kind);
      EXPECT_EQ(f.statusCode, c.status);
      if (!c.message.isEmpty()) EXPECT_EQ(f.message, c.message);
      EXPECT_FALSE(f.message.isEmpty());
    }
  }
  useBaseUrl(refusedUrl());
  EXPECT_TRUE(conversations().failure().isNetwork());
}

TEST_F(DmDataLayerTest, AGroupWhoseUnreadIsTextFailsTheWholeListButAConversationReadsIt) {
  service.on("GET", "/dm/groups",
             FakeReply::json(QJsonArray{QJsonObject{{"id", "g1"}}, QJsonObject{{"id", "g2"}, {"unread", "5"}}}));
  const Result<QList<GroupDm>> groupList = await(groups()->getGroups());
  ASSERT_TRUE(groupList.isLeft());
  EXPECT_TRUE(groupList.failure().isServer());
  EXPECT_FALSE(groupList.failure().statusCode);
  EXPECT_TRUE(groupList.failure().message.contains("unread")) << groupList.failure().message.toStdString();

  service.on("GET", "/dm/groups", FakeReply::json(QJsonArray{QJsonObject{{"id", "g1"}, {"members", "ann"}}}));
  EXPECT_TRUE(await(groups()->getGroups()).isLeft());

  service.on("GET", "/dm/conversations", FakeReply::json(QJsonArray{QJsonObject{{"username", "a"}, {"unread", "5"}}}));
  EXPECT_EQ(conversations().value().first().unread, 5);
}

TEST_F(DmDataLayerTest, GroupWritesSendTheirBodiesAndAnswerTheStatus) {
  struct Case {
    const char* name;
    QString path;
    std::function<QCoro::Task<int>()> call;
    QJsonObject body;
  };
  auto g = [this] { return groups(); };
  const QList<Case> cases{
      {"rename", "/dm/groups/rename", [=] { return g()->renameGroup("g1", "Raid"); },
       QJsonObject{{"group", "g1"}, {"name", "Raid"}}},
      {"add", "/dm/groups/add", [=] { return g()->addToGroup("g1", "Bob"); },
       QJsonObject{{"group", "g1"}, {"username", "Bob"}}},
      {"leave", "/dm/groups/leave", [=] { return g()->leaveGroup("g1"); }, QJsonObject{{"group", "g1"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int status : {200, 403}) {
      service.on("POST", c.path, FakeReply::json(QJsonObject{}, status));
      EXPECT_EQ(await(c.call()), status);
      EXPECT_EQ(service.last("POST", c.path)->jsonObject(), c.body);
    }
  }
}

TEST_F(DmDataLayerTest, CreateAnswersBodyAndStatusWhateverTheStatus) {
  service.on("POST", "/dm/groups/create", FakeReply::json(QJsonObject{{"id", "g7"}}, 201));
  const PostJsonResult created = await(groups()->createGroup("", {"ann", "bob"}));
  EXPECT_EQ(created.status, 201);
  EXPECT_EQ(created.json, (QJsonObject{{"id", "g7"}}));
  EXPECT_EQ(service.last("POST", "/dm/groups/create")->jsonObject(),
            (QJsonObject{{"name", ""}, {"members", QJsonArray{"ann", "bob"}}}));
}

TEST_F(DmDataLayerTest, ADroppedConnectionGivesZeroAndATimeOut408) {
  service.on("POST", "/dm/groups/leave", FakeReply::dropped());
  EXPECT_EQ(await(groups()->leaveGroup("g1")), 0);
  service.on("POST", "/dm/groups/create", FakeReply::dropped());
  EXPECT_EQ(await(groups()->createGroup("n", {"a"})).status, 0);

  service.on("POST", "/dm/groups/leave", FakeReply::held());
  std::optional<int> status;
  auto task = launch([&]() -> QCoro::Task<> { status = co_await groups()->leaveGroup("g1"); });
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  clock->advance(30'000);
  ASSERT_TRUE(spinUntil([&] { return status.has_value(); }));
  EXPECT_EQ(*status, 408);
  service.releaseHeld();
}
