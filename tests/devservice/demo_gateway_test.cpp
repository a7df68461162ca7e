// Two clients signed in as the two demo accounts, each with its own gateway
// connection: what one does arrives at the other as the event the client's
// listeners read, and at nobody who may not see it.
#include "demo_data.h"
#include "devservice/demo_client.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace tavrune::devservice {

namespace {

using devservice_tests::DemoReply;
using devservice_tests::DemoGatewayClient;
using devservice_tests::DemoHttp;
using devservice_tests::DemoReply;
using tavrune::testing::FakeService;

class DemoGatewayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installDemoData(service, first);
    firstGateway = std::make_unique<DemoGatewayClient>(service, first.token);
    secondGateway = std::make_unique<DemoGatewayClient>(service, second.token);
    // Signed in, but not a member of the demo guild.
    outsiderGateway = std::make_unique<DemoGatewayClient>(service, QStringLiteral("demo2fa-session-token"));
    ASSERT_TRUE(firstGateway->ready() && secondGateway->ready() && outsiderGateway->ready());
  }

  qint64 postToGeneral(const QString& text) {
    return firstHttp.post("/messages", QJsonObject{{"channel", "c-general"}, {"text", text}, {"nonce", "abc"}})
        .object()
        .value("id")
        .toInteger();
  }

  static auto aboutMessage(qint64 id) {
    return [id](const QJsonObject& e) { return e.value("d").toObject().value("id").toInteger() == id; };
  }

  const DemoAccount first;
  const DemoAccount second = secondDemoAccount(first);
  FakeService service;
  DemoHttp firstHttp{service, first.token};
  DemoHttp secondHttp{service, second.token};
  std::unique_ptr<DemoGatewayClient> firstGateway;
  std::unique_ptr<DemoGatewayClient> secondGateway;
  std::unique_ptr<DemoGatewayClient> outsiderGateway;
};

TEST_F(DemoGatewayTest, AChannelMessageReachesTheOtherMemberAndEchoesToItsAuthor) {
  const qint64 id = postToGeneral("selam demo2");
  ASSERT_GT(id, 0);
  const auto arrived = secondGateway->waitFor("MESSAGE_CREATE", aboutMessage(id));
  ASSERT_TRUE(arrived);
  EXPECT_EQ(arrived->value("c").toString(), "c-general");
  EXPECT_EQ(arrived->value("g").toString(), "g-demo");
  const QJsonObject d = arrived->value("d").toObject();
  EXPECT_EQ(d.value("username").toString(), first.username);
  EXPECT_EQ(d.value("text").toString(), "selam demo2");
  EXPECT_FALSE(d.value("at").toString().isEmpty());
  EXPECT_TRUE(firstGateway->waitFor("MESSAGE_CREATE", aboutMessage(id))) << "the author's own echo";
  EXPECT_TRUE(outsiderGateway->eventsOfType("MESSAGE_CREATE").isEmpty());
}

TEST_F(DemoGatewayTest, AnEditAndAReactionArriveAsTheUpdatesTheChatPagePatches) {
  const qint64 id = postToGeneral("ilk");
  ASSERT_TRUE(secondGateway->waitFor("MESSAGE_CREATE", aboutMessage(id)));
  firstHttp.post("/messages/edit", QJsonObject{{"messageId", id}, {"text", "ikinci"}});
  const auto edited = secondGateway->waitFor("MESSAGE_UPDATE", aboutMessage(id));
  ASSERT_TRUE(edited);
  EXPECT_EQ(edited->value("c").toString(), "c-general");
  EXPECT_EQ(edited->value("d").toObject().value("text").toString(), "ikinci");
  EXPECT_TRUE(edited->value("d").toObject().value("edited").toBool());

  secondHttp.post("/messages/react", QJsonObject{{"messageId", id}, {"emoji", "👍"}});
  const auto reacted = firstGateway->waitFor("REACTION_UPDATE", aboutMessage(id));
  ASSERT_TRUE(reacted);
  EXPECT_EQ(reacted->value("c").toString(), "c-general");
  EXPECT_EQ(reacted->value("d").toObject().value("emoji").toString(), "👍");

  firstHttp.post("/messages/delete", QJsonObject{{"messageId", id}});
  EXPECT_TRUE(secondGateway->waitFor("MESSAGE_DELETE", aboutMessage(id)));
}

TEST_F(DemoGatewayTest, ADirectMessageNamesBothPeopleAndReachesOnlyThem) {
  const qint64 id =
      firstHttp.post("/dm/send", QJsonObject{{"to", second.username}, {"text", "özel"}, {"nonce", "n"}}).object().value("id").toInteger();
  const auto arrived = secondGateway->waitFor("DM_CREATE", aboutMessage(id));
  ASSERT_TRUE(arrived);
  EXPECT_EQ(arrived->value("d").toObject().value("from").toString(), first.username);
  EXPECT_EQ(arrived->value("d").toObject().value("to").toString(), second.username);
  EXPECT_EQ(arrived->value("d").toObject().value("text").toString(), "özel");

  secondHttp.post("/dm/react", QJsonObject{{"id", id}, {"emoji", "❤️"}});
  const auto reacted = firstGateway->waitFor("DM_UPDATE", aboutMessage(id));
  ASSERT_TRUE(reacted);
  EXPECT_EQ(reacted->value("d").toObject().value("from").toString(), second.username);
  EXPECT_EQ(reacted->value("d").toObject().value("to").toString(), first.username);
  EXPECT_TRUE(outsiderGateway->eventsOfType("DM_CREATE").isEmpty());
  EXPECT_TRUE(outsiderGateway->eventsOfType("DM_UPDATE").isEmpty());
}

TEST_F(DemoGatewayTest, TypingGoesOutUnderTheConversationKey) {
  secondHttp.post("/presence/typing", QJsonObject{{"channel", "c-general"}});
  const auto channel = firstGateway->waitFor("TYPING");
  ASSERT_TRUE(channel);
  EXPECT_EQ(channel->value("c").toString(), "c-general");
  EXPECT_EQ(channel->value("d").toObject().value("user").toString(), second.username);
  EXPECT_EQ(firstHttp.get("/presence/typing/list", QUrlQuery{{"channel", "c-general"}}).object().value("typing"),
            QJsonValue(QJsonArray{second.username}));

  firstGateway->clear();
  const QString key = "dm:" + first.username + ":" + second.username;
  secondHttp.post("/presence/typing", QJsonObject{{"channel", key}});
  const auto direct = firstGateway->waitFor("TYPING", [&](const QJsonObject& e) { return e.value("c").toString() == key; });
  EXPECT_TRUE(direct);
  EXPECT_TRUE(outsiderGateway->eventsOfType("TYPING").isEmpty());
}

TEST_F(DemoGatewayTest, AVoteReachesEveryCardOfThePollAndReadingClearsTheReadersOtherClients) {
  firstHttp.post("/polls/create", QJsonObject{{"channel", "c-general"}, {"question", "?"}, {"options", QJsonArray{"a", "b"}}});
  const auto created = secondGateway->waitFor("MESSAGE_CREATE");
  ASSERT_TRUE(created);
  const qint64 poll = created->value("d").toObject().value("text").toString().section("[poll:", 1).section(']', 0, 0).toLongLong();
  secondHttp.post("/polls/vote", QJsonObject{{"poll", poll}, {"option", 1}});
  const auto update = firstGateway->waitFor("POLL_UPDATE");
  ASSERT_TRUE(update);
  EXPECT_EQ(update->value("d").toObject().value("poll").toInteger(), poll);

  DemoGatewayClient secondDevice(service, first.token);
  firstHttp.post("/notifications/read", QJsonObject{});
  EXPECT_TRUE(secondDevice.waitFor("NOTIFICATION_READ"));
  firstHttp.post("/channels/read", QJsonObject{{"channel", "c-general"}});
  const auto read = secondDevice.waitFor("CHANNEL_READ");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->value("c").toString(), "c-general");
  EXPECT_TRUE(secondGateway->eventsOfType("CHANNEL_READ").isEmpty()) << "read state is the reader's own";
}

TEST_F(DemoGatewayTest, PresenceFollowsConnectionsAndThePing) {
  secondHttp.post("/presence/ping", QJsonObject{{"status", "dnd"}});
  EXPECT_TRUE(firstGateway->waitFor("PRESENCE_UPDATE", [&](const QJsonObject& e) {
    const QJsonObject d = e.value("d").toObject();
    return d.value("user").toString() == second.username && d.value("status").toString() == "dnd";
  }));
  EXPECT_EQ(firstHttp.get("/users/profile", QUrlQuery{{"username", second.username}}).object().value("status"),
            QJsonValue("dnd"));

  firstGateway->clear();
  secondGateway.reset();
  EXPECT_TRUE(firstGateway->waitFor("PRESENCE_UPDATE", [&](const QJsonObject& e) {
    const QJsonObject d = e.value("d").toObject();
    return d.value("user").toString() == second.username && d.value("status").toString() == "offline";
  }));
}

}  // namespace

}  // namespace tavrune::devservice

namespace tavrune::devservice {

namespace {

class DemoGuildSettingsGatewayTest : public DemoGatewayTest {};

}  // namespace

TEST_F(DemoGuildSettingsGatewayTest, ARenameAndASafetyChangeTellEveryMemberButNoOutsider) {
  const auto aboutDemoGuild = [](const QJsonObject& e) { return e.value("g").toString() == "g-demo"; };
  ASSERT_EQ(firstHttp.post("/guilds/rename", QJsonObject{{"guildId", "g-demo"}, {"name", "Kervan"}}).status, 204);
  EXPECT_TRUE(secondGateway->waitFor("GUILD_UPDATE", aboutDemoGuild));
  EXPECT_TRUE(firstGateway->waitFor("GUILD_UPDATE", aboutDemoGuild));
  const auto before = secondGateway->eventsOfType("GUILD_UPDATE").size();
  ASSERT_EQ(firstHttp.post("/guilds/safety", QJsonObject{{"guild", "g-demo"}, {"verificationLevel", 1},
                                                         {"minAccountAgeHours", 2}})
                .status,
            204);
  EXPECT_TRUE(secondGateway->waitFor("GUILD_UPDATE", [&](const QJsonObject&) {
    return secondGateway->eventsOfType("GUILD_UPDATE").size() > before;
  }));
  EXPECT_TRUE(outsiderGateway->eventsOfType("GUILD_UPDATE").isEmpty());
}

TEST_F(DemoGuildSettingsGatewayTest, RolesInvitesAndBannedWordsAreTheManagersAndTellEveryMember) {
  const QUrlQuery demoGuild{{"guildId", "g-demo"}};
  // A plain member reads and writes none of them.
  for (const char* path : {"/guilds/roles", "/guilds/invites", "/guilds/automod"}) {
    const DemoReply refused = secondHttp.get(path, demoGuild);
    EXPECT_EQ(refused.status, 403) << path;
    EXPECT_EQ(refused.object().value("error").toString(), "no permission") << path;
  }
  EXPECT_EQ(secondHttp.post("/guilds/roles/create", QJsonObject{{"guildId", "g-demo"}, {"name", "x"}, {"permissions", 0}}).status, 403);
  EXPECT_EQ(secondHttp.post("/guilds/automod/add", QJsonObject{{"guildId", "g-demo"}, {"keyword", "x"}}).status, 403);
  EXPECT_EQ(secondHttp.post("/guilds/roles/delete", QJsonObject{{"id", 1}}).status, 403);

  const auto roleIds = [&] {
    QList<qint64> ids;
    for (const QJsonValue& r : firstHttp.get("/guilds/roles", demoGuild).object().value("roles").toArray())
      ids << r.toObject().value("id").toInteger();
    return ids;
  };
  ASSERT_EQ(firstHttp.post("/guilds/roles/create",
                           QJsonObject{{"guildId", "g-demo"}, {"name", " Oyun "}, {"color", "#EB459E"}, {"permissions", 257}})
                .status,
            200);
  EXPECT_TRUE(secondGateway->waitFor("GUILD_UPDATE", [](const QJsonObject& e) { return e.value("g") == "g-demo"; }));
  const QList<qint64> ids = roleIds();
  ASSERT_EQ(ids.size(), 4);
  // A reorder names every role once.
  const QList<QJsonArray> refusedOrders{QJsonArray{ids[0], ids[1], ids[2]}, QJsonArray{ids[0], ids[0], ids[1], ids[2]},
                                        QJsonArray{ids[0], ids[1], ids[2], 999}};
  for (const QJsonArray& order : refusedOrders) {
    EXPECT_EQ(firstHttp.post("/guilds/roles/reorder", QJsonObject{{"guildId", "g-demo"}, {"orderedIds", order}}).status, 400);
  }
  ASSERT_EQ(firstHttp.post("/guilds/roles/reorder",
                           QJsonObject{{"guildId", "g-demo"}, {"orderedIds", QJsonArray{ids[3], ids[2], ids[1], ids[0]}}})
                .status,
            200);
  EXPECT_EQ(roleIds(), (QList<qint64>{ids[3], ids[2], ids[1], ids[0]}));

  ASSERT_EQ(firstHttp.post("/guilds/invites/create", QJsonObject{{"guildId", "g-demo"}, {"maxUses", 25}, {"expiresInMinutes", 1440}})
                .status,
            200);
  QJsonArray invites = firstHttp.get("/guilds/invites", demoGuild).object().value("invites").toArray();
  ASSERT_EQ(invites.size(), 2);
  const QJsonObject made = invites[1].toObject();
  EXPECT_EQ(made.value("maxUses").toInt(), 25);
  EXPECT_FALSE(made.value("expiresAt").toString().isEmpty());
  ASSERT_EQ(firstHttp.post("/guilds/invites/revoke", QJsonObject{{"code", made.value("code")}}).status, 200);
  invites = firstHttp.get("/guilds/invites", demoGuild).object().value("invites").toArray();
  EXPECT_EQ(invites.size(), 1);

  ASSERT_EQ(firstHttp.post("/guilds/automod/add", QJsonObject{{"guildId", "g-demo"}, {"keyword", " reklam "}}).status, 200);
  QJsonArray words = firstHttp.get("/guilds/automod", demoGuild).object().value("rules").toArray();
  ASSERT_EQ(words.size(), 2);
  EXPECT_EQ(words[1].toObject().value("keyword").toString(), "reklam");
  ASSERT_EQ(firstHttp.post("/guilds/automod/remove", QJsonObject{{"id", words[1].toObject().value("id")}}).status, 200);
  EXPECT_EQ(firstHttp.get("/guilds/automod", demoGuild).object().value("rules").toArray().size(), 1);
  EXPECT_TRUE(outsiderGateway->eventsOfType("GUILD_UPDATE").isEmpty());
}

}  // namespace tavrune::devservice
