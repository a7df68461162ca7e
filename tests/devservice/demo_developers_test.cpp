// The developer platform on the stand-in service: an app's secrets are shown
// once and a reset refuses the old token, another account's app is refused,
// the directory finds public and verified bots, a guild's bots are managed by
// its managers only and bring their commands, and the AI key is checked by
// its form and echoed only as a hint.
#include "demo_data.h"
#include "devservice/demo_client.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace tavrune::devservice {

namespace {

using devservice_tests::DemoHttp;
using devservice_tests::DemoReply;

QStringList botsIn(const DemoReply& r) {
  QStringList out;
  for (const QJsonValue& v : r.object().value("bots").toArray()) out << v.toObject().value("bot").toString();
  return out;
}

QStringList commandNames(DemoHttp& http, const QString& channel) {
  QStringList out;
  const DemoReply r = http.get("/interactions/commands/list", QUrlQuery{{"channel", channel}});
  for (const QJsonValue& v : r.object().value("commands").toArray()) out << v.toObject().value("name").toString();
  return out;
}

class DemoDevelopersTest : public ::testing::Test {
 protected:
  void SetUp() override { installDemoData(service, DemoAccount{}); }

  testing::FakeService service;
  const DemoAccount first;
  const DemoAccount second = secondDemoAccount(first);
  DemoHttp owner{service, first.token};
  DemoHttp other{service, second.token};
};

}  // namespace

TEST_F(DemoDevelopersTest, AppSecretsShowOnceAndAResetRefusesTheOldToken) {
  const DemoReply made = owner.post("/developers/apps", QJsonObject{{"name", "Echo Bot"}, {"description", "repeats"}});
  ASSERT_EQ(made.status, 200);
  const QString token = made.object().value("token").toString();
  const QString secret = made.object().value("clientSecret").toString();
  EXPECT_EQ(QByteArray::fromBase64(token.toLatin1(), QByteArray::Base64UrlEncoding).size(), 32);
  EXPECT_EQ(QByteArray::fromBase64(secret.toLatin1(), QByteArray::Base64UrlEncoding).size(), 32);
  EXPECT_NE(token, secret);

  const QJsonArray apps = owner.get("/developers/apps").object().value("apps").toArray();
  ASSERT_EQ(apps.size(), 1);
  const QJsonObject app = apps.first().toObject();
  EXPECT_EQ(app.value("name"), "Echo Bot");
  EXPECT_EQ(app.value("publicKey").toString().size(), 64) << "an Ed25519 public key in hex";
  EXPECT_FALSE(app.contains("token"));
  EXPECT_FALSE(app.contains("clientSecret"));
  EXPECT_TRUE(other.get("/developers/apps").object().value("apps").toArray().isEmpty());
  const QString id = app.value("id").toString();
  const QString bot = app.value("bot").toString();

  EXPECT_EQ(owner.getWithAuthorization("/bot/me", "Bot " + token.toLatin1()).object().value("bot"), bot);
  const DemoReply reset = owner.post("/developers/apps/token", QJsonObject{{"id", id}});
  ASSERT_EQ(reset.status, 200);
  const QString fresh = reset.object().value("token").toString();
  EXPECT_NE(fresh, token);
  EXPECT_EQ(owner.getWithAuthorization("/bot/me", "Bot " + token.toLatin1()).status, 401);
  EXPECT_EQ(owner.getWithAuthorization("/bot/me", "Bot " + fresh.toLatin1()).status, 200);

  EXPECT_EQ(other.post("/developers/apps/token", QJsonObject{{"id", id}}).status, 403);
  EXPECT_EQ(other.post("/developers/apps/update", QJsonObject{{"id", id}, {"public", true}}).status, 403);
  EXPECT_EQ(other.post("/developers/apps/delete", QJsonObject{{"id", id}}).status, 403);

  EXPECT_FALSE(botsIn(owner.get("/directory", QUrlQuery{{"q", ""}})).contains(bot)) << "not public yet";
  ASSERT_EQ(owner.post("/developers/apps/update", QJsonObject{{"id", id}, {"description", "repeats you"},
                                                               {"public", true}, {"suggestedPermissions", 3}})
                .status,
            200);
  EXPECT_TRUE(botsIn(owner.get("/directory", QUrlQuery{{"q", "repeats"}})).contains(bot));
  EXPECT_TRUE(botsIn(owner.get("/directory", QUrlQuery{{"q", "ECHO"}})).contains(bot));
  EXPECT_FALSE(botsIn(owner.get("/directory", QUrlQuery{{"q", "nothing like it"}})).contains(bot));
  const QStringList verified = botsIn(owner.get("/directory", QUrlQuery{{"q", ""}, {"verified", "1"}}));
  EXPECT_EQ(verified.size(), 2);
  EXPECT_FALSE(verified.contains(bot));
}

TEST_F(DemoDevelopersTest, GuildBotsAreTheManagersAndBringTheirCommands) {
  const DemoReply made = owner.post("/developers/apps", QJsonObject{{"name", "Helper"}});
  const QString bot = made.object().value("bot").toString();
  ASSERT_FALSE(bot.isEmpty());
  EXPECT_FALSE(commandNames(owner, "c-general").contains("hello"));

  EXPECT_EQ(other.post("/guilds/bots/add", QJsonObject{{"guildId", "g-demo"}, {"bot", bot}, {"permissions", 3}}).status,
            403);
  EXPECT_EQ(owner.post("/guilds/bots/add", QJsonObject{{"guildId", "g-demo"}, {"bot", "nobody"}}).status, 404);
  ASSERT_EQ(owner.post("/guilds/bots/add", QJsonObject{{"guildId", "g-demo"}, {"bot", bot}, {"permissions", 3}}).status,
            200);
  DemoReply list = owner.get("/guilds/bots", QUrlQuery{{"guildId", "g-demo"}});
  ASSERT_EQ(botsIn(list), QStringList{bot});
  EXPECT_EQ(list.object().value("bots").toArray().first().toObject().value("permissions"), 3);
  EXPECT_TRUE(commandNames(owner, "c-general").contains("hello"));
  EXPECT_TRUE(commandNames(owner, "c-general").contains("Wave"));

  EXPECT_EQ(other.post("/guilds/bots/permissions", QJsonObject{{"guildId", "g-demo"}, {"bot", bot}, {"permissions", 8}})
                .status,
            403);
  ASSERT_EQ(owner.post("/guilds/bots/permissions", QJsonObject{{"guildId", "g-demo"}, {"bot", bot}, {"permissions", 8}})
                .status,
            200);
  list = owner.get("/guilds/bots", QUrlQuery{{"guildId", "g-demo"}});
  EXPECT_EQ(list.object().value("bots").toArray().first().toObject().value("permissions"), 8);
  EXPECT_EQ(owner.get("/developers/apps").object().value("apps").toArray().first().toObject().value("servers"), 1);

  EXPECT_EQ(other.post("/guilds/bots/remove", QJsonObject{{"guildId", "g-demo"}, {"bot", bot}}).status, 403);
  ASSERT_EQ(owner.post("/guilds/bots/remove", QJsonObject{{"guildId", "g-demo"}, {"bot", bot}}).status, 200);
  EXPECT_TRUE(botsIn(owner.get("/guilds/bots", QUrlQuery{{"guildId", "g-demo"}})).isEmpty());
  EXPECT_FALSE(commandNames(owner, "c-general").contains("hello"));
}

TEST_F(DemoDevelopersTest, AiKeyIsCheckedByItsFormAndShownOnlyAsAHint) {
  EXPECT_EQ(owner.post("/ai/chat", QJsonObject{{"history", QJsonArray{}}}).object().value("error"), "no_key");
  EXPECT_EQ(owner.get("/ai/key").object().value("configured"), false);
  EXPECT_EQ(owner.post("/ai/key", QJsonObject{{"key", "not-a-key-at-all"}}).object().value("error"), "key_invalid");
  ASSERT_EQ(owner.post("/ai/key", QJsonObject{{"key", "sk-ant-abcdefghijkl1234"}}).status, 200);
  const QJsonObject status = owner.get("/ai/key").object();
  EXPECT_EQ(status.value("configured"), true);
  EXPECT_EQ(status.value("provider"), "anthropic");
  EXPECT_FALSE(status.value("hint").toString().contains("abcdefgh"));
  EXPECT_EQ(other.get("/ai/key").object().value("configured"), false) << "each account's own";
  const DemoReply chat = owner.post("/ai/chat", QJsonObject{{"history", QJsonArray{}}});
  EXPECT_EQ(chat.status, 200);
  EXPECT_FALSE(chat.object().value("text").toString().isEmpty());
  ASSERT_EQ(owner.del("/ai/key").status, 200);
  EXPECT_EQ(owner.get("/ai/key").object().value("configured"), false);
  EXPECT_EQ(owner.post("/ai/summary", QJsonObject{{"text", "x"}}).status, 400);
}

}  // namespace tavrune::devservice
