#include "features/social/connections/connections_providers.h"
#include "features/social/connections/presentation/controllers/connections_controller.h"

#include "features/community/channels/guild_admin_test_env.h"

#include <QJsonArray>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class ConnectionsControllerTest : public GuildAdminEnv {
 protected:
  std::shared_ptr<ConnectionsController> controller() { return read(connectionsControllerProvider); }
};

}  // namespace

TEST_F(ConnectionsControllerTest, EachChangeAnswersTheWholeNewList) {
  service.on("POST", "/connections/add",
             FakeReply::json(QJsonObject{
                 {"connections", QJsonArray{"junk",
                                            QJsonObject{{"type", "github"}, {"name", "ada"}, {"url", "https://x/ada"},
                                                        {"verified", true}},
                                            QJsonObject{{"type", "steam"}, {"name", "ada"}, {"verified", "true"}}}}}));
  const auto added = await(controller()->add("github", "ada"));
  ASSERT_TRUE(added);
  EXPECT_EQ(*added, (QList<Connection>{{"github", "ada", "https://x/ada", true}, {"steam", "ada", "", false}}));
  EXPECT_EQ(service.last("POST", "/connections/add")->jsonObject(), (QJsonObject{{"type", "github"}, {"name", "ada"}}));

  service.on("POST", "/connections/delete", FakeReply::json(QJsonObject{}));
  const auto removed = await(controller()->remove("github"));
  ASSERT_TRUE(removed);
  EXPECT_TRUE(removed->isEmpty());
  EXPECT_EQ(service.last("POST", "/connections/delete")->jsonObject(), (QJsonObject{{"type", "github"}}));
}

TEST_F(ConnectionsControllerTest, AnyFailureIsAnAbsentResult) {
  for (const FakeReply& reply : {FakeReply::error("no", 400), FakeReply::json(QJsonObject{}, 300),
                                 FakeReply::raw("<html>", 500)}) {
    service.on("POST", "/connections/add", reply);
    EXPECT_FALSE(await(controller()->add("github", "ada")));
    service.on("POST", "/connections/delete", reply);
    EXPECT_FALSE(await(controller()->remove("github")));
  }
  EXPECT_EQ(await(read(connectionsRepositoryProvider)->add("x", "y")).failure(), ServerFailure(kDefaultFailText, 500));
  useBaseUrl(refusedUrl());
  EXPECT_FALSE(await(controller()->add("github", "ada")));
}
