#include "features/social/presence/presence_providers.h"
#include "features/social/presence/presentation/controllers/presence_controller.h"

#include "features/community/channels/guild_admin_test_env.h"

using namespace tavrune;
using namespace tavrune::testing;

namespace {

using PresencePingTest = GuildAdminEnv;

}  // namespace

TEST_F(PresencePingTest, TheActivityKeyIsSentOnlyWhenGiven) {
  struct Case {
    const char* name;
    std::optional<QString> activity;
    QJsonObject body;
  };
  const QList<Case> cases{
      {"none", std::nullopt, QJsonObject{{"status", "idle"}}},
      {"empty", QString(), QJsonObject{{"status", "idle"}, {"activity", ""}}},
      {"a game", QStringLiteral("Chess"), QJsonObject{{"status", "idle"}, {"activity", "Chess"}}},
  };
  service.on("POST", "/presence/ping", FakeReply::empty());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    await(read(presenceControllerProvider)->ping("idle", c.activity));
    EXPECT_EQ(service.last("POST", "/presence/ping")->jsonObject(), c.body);
  }
}

TEST_F(PresencePingTest, FailuresEndSilentlyButReachTheRepository) {
  for (const FakeReply& reply : {FakeReply::error("yetkisiz", 401), FakeReply::json(QJsonObject{}, 503)}) {
    service.on("POST", "/presence/ping", reply);
    EXPECT_NO_THROW(await(read(presenceControllerProvider)->ping("online")));
    EXPECT_TRUE(await(read(presenceRepositoryProvider)->ping("online", std::nullopt)).isLeft());
  }
  useBaseUrl(refusedUrl());
  EXPECT_NO_THROW(await(read(presenceControllerProvider)->ping("online")));
  EXPECT_TRUE(await(read(presenceRepositoryProvider)->ping("online", std::nullopt)).failure().isNetwork());
}
