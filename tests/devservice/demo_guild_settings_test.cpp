// The guild's own settings and assets on the stand-in service: what the owner
// writes shows in every member's guild list or asset list, a member is
// refused and changes nothing, every change reaches every member's gateway,
// and screening is agreed to per account.
#include "demo_data.h"
#include "devservice/demo_client.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace tavrune::devservice {

namespace {

using devservice_tests::DemoGatewayClient;
using devservice_tests::DemoHttp;
using devservice_tests::DemoReply;
using tavrune::testing::FakeService;

QJsonObject settingsGuildSeenBy(DemoHttp& http, const char* id = "g-demo") {
  for (const QJsonValue& v : http.get("/guilds").json.toArray()) {
    if (v.toObject().value("id") == QJsonValue(id)) return v.toObject();
  }
  return {};
}

class DemoGuildSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { installDemoData(service, DemoAccount{}); }

  FakeService service;
  const DemoAccount first;
  const DemoAccount second = secondDemoAccount(first);
};

}  // namespace

TEST_F(DemoGuildSettingsTest, ManagersWriteTheProfileEveryMemberReadsItAndAMemberIsRefused) {
  DemoHttp owner(service, first.token);
  DemoHttp member(service, second.token);
  struct Write {
    const char* path;
    QJsonObject body;
  };
  const QList<Write> writes{
      {"/guilds/description", {{"guildId", "g-demo"}, {"description", "Yeni açıklama"}}},
      {"/guilds/vanity", {{"guildId", "g-demo"}, {"code", "Kervan-26"}}},
      {"/guilds/public", {{"guild", "g-demo"}, {"public", false}}},
      {"/guilds/rules", {{"guild", "g-demo"}, {"rules", "Be kind.\nNo spam."}, {"screeningEnabled", true}}},
      {"/guilds/images", {{"guildId", "g-demo"}, {"iconUrl", "/files/icon.png"}}},
  };
  for (const Write& w : writes) {
    SCOPED_TRACE(w.path);
    const DemoReply refused = member.post(w.path, w.body);
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.object().value("error"), QJsonValue("no permission"));
  }
  const QJsonObject before = settingsGuildSeenBy(member);
  EXPECT_EQ(before.value("inviteCode"), QJsonValue("DEMO2026"));
  EXPECT_TRUE(before.value("public").toBool());

  DemoGatewayClient memberGateway(service, second.token);
  ASSERT_TRUE(memberGateway.ready());
  for (const Write& w : writes) {
    SCOPED_TRACE(w.path);
    memberGateway.clear();
    EXPECT_EQ(owner.post(w.path, w.body).status, 204);
    EXPECT_TRUE(memberGateway.waitFor("GUILD_UPDATE", [](const QJsonObject& e) { return e.value("g") == QJsonValue("g-demo"); }));
  }
  for (DemoHttp* reader : {&owner, &member}) {
    const QJsonObject g = settingsGuildSeenBy(*reader);
    EXPECT_EQ(g.value("description"), QJsonValue("Yeni açıklama"));
    EXPECT_EQ(g.value("inviteCode"), QJsonValue("Kervan-26"));
    EXPECT_EQ(g.value("public"), QJsonValue(false));
    EXPECT_EQ(g.value("rules"), QJsonValue("Be kind.\nNo spam."));
    EXPECT_EQ(g.value("screeningEnabled"), QJsonValue(true));
    EXPECT_EQ(g.value("iconUrl"), QJsonValue("/files/icon.png"));
  }
}

TEST_F(DemoGuildSettingsTest, AVanityCodeIsUniqueAcrossGuildsAndMustBeWellFormed) {
  DemoHttp owner(service, first.token);
  struct Case {
    const char* code;
    int status;
  };
  // "square2026" is the open guild's code in another case.
  for (const Case& c : {Case{"square2026", 409}, Case{"a", 400}, Case{"bad_code", 400}, Case{"DEMO2026", 204}, Case{"ok-2", 204}}) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(owner.post("/guilds/vanity", QJsonObject{{"guildId", "g-demo"}, {"code", c.code}}).status, c.status);
  }
  EXPECT_EQ(settingsGuildSeenBy(owner).value("inviteCode"), QJsonValue("ok-2"));
}

TEST_F(DemoGuildSettingsTest, ScreeningIsPendingForMembersUntilEachAgrees) {
  DemoHttp owner(service, first.token);
  DemoHttp member(service, second.token);
  EXPECT_FALSE(settingsGuildSeenBy(member).value("screeningPending").toBool());
  ASSERT_EQ(owner.post("/guilds/rules", QJsonObject{{"guild", "g-demo"}, {"rules", "R"}, {"screeningEnabled", true}}).status, 204);
  EXPECT_FALSE(settingsGuildSeenBy(owner).value("screeningPending").toBool());
  EXPECT_TRUE(settingsGuildSeenBy(member).value("screeningPending").toBool());
  EXPECT_EQ(member.post("/guilds/screening/accept", QJsonObject{{"guild", "g-nowhere"}}).status, 404);
  EXPECT_EQ(member.post("/guilds/screening/accept", QJsonObject{{"guild", "g-demo"}}).status, 204);
  EXPECT_FALSE(settingsGuildSeenBy(member).value("screeningPending").toBool());
}

TEST_F(DemoGuildSettingsTest, AssetsAreStoredPerGuildReadByMembersAndWrittenByManagers) {
  DemoHttp owner(service, first.token);
  DemoHttp member(service, second.token);
  struct Kind {
    const char* base;
    const char* key;
    bool numericId;
  };
  for (const Kind& k : {Kind{"/guilds/emojis", "emojis", true}, Kind{"/guilds/stickers", "stickers", false},
                        Kind{"/guilds/soundboard", "sounds", false}}) {
    SCOPED_TRACE(k.base);
    const QString base = QLatin1String(k.base);
    const QJsonObject add{{"guild", "g-demo"}, {"name", "Big Horn"}, {"url", "/files/x"}};
    EXPECT_EQ(member.post(base + "/create", add).status, 403);
    EXPECT_EQ(owner.post(base + "/create", add).status, 204);
    const QJsonArray seen = member.get(base, QUrlQuery{{"guild", "g-demo"}}).object().value(k.key).toArray();
    ASSERT_EQ(seen.size(), 2);
    const QJsonValue id = seen.last().toObject().value("id");
    EXPECT_EQ(seen.last().toObject().value("name"), QJsonValue("Big Horn"));
    EXPECT_EQ(id.isDouble(), k.numericId);
    // Not a member of the open guild: its lists are not the caller's.
    EXPECT_EQ(owner.get(base, QUrlQuery{{"guild", "g-open"}}).status, 403);
    EXPECT_EQ(member.post(base + "/delete", QJsonObject{{"id", id}}).status, 403);
    EXPECT_EQ(owner.post(base + "/delete", QJsonObject{{"id", id}}).status, 204);
    EXPECT_EQ(owner.post(base + "/delete", QJsonObject{{"id", id}}).status, 404);
    EXPECT_EQ(member.get(base, QUrlQuery{{"guild", "g-demo"}}).object().value(k.key).toArray().size(), 1);
  }
}

}  // namespace tavrune::devservice
