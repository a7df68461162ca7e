#include "core/json/json_read.h"
#include "features/chat/mentions/mentions_providers.h"
#include "features/chat/mentions/presentation/controllers/mentions_controller.h"

#include "features/community/channels/guild_admin_test_env.h"

#include <QJsonArray>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class MentionsTest : public GuildAdminEnv {
 protected:
  std::shared_ptr<MentionsController> controller() { return read(mentionsControllerProvider); }

  // True when the controller answered a list; false when it raised a Failure.
  QCoro::Task<bool> listed() {
    try {
      co_await controller()->getMentions();
      co_return true;
    } catch (const Failure&) {
      co_return false;
    }
  }
};

}  // namespace

TEST(MentionReaderTest, ReadsTextFormsWithEmptyDefaults) {
  const QList<QPair<const char*, Mention>> cases{
      {R"({"username":"ann","channelId":"c1","channelName":"genel","text":"@me bak"})", {"ann", "c1", "genel", "@me bak"}},
      {R"({"channelId":12})", {"", "12", "", ""}},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Mention::fromJson(json::parseObject(QByteArray(text)).value()), expected);
  }
}

TEST_F(MentionsTest, ListsInReplyOrder) {
  service.on("GET", "/mentions",
             FakeReply::json(QJsonObject{{"mentions", QJsonArray{QJsonObject{{"username", "b"}}, 3,
                                                                 QJsonObject{{"username", "a"}}}}}));
  const QList<Mention> mentions = await(controller()->getMentions());
  ASSERT_EQ(mentions.size(), 2);
  EXPECT_EQ(mentions[0].username, "b");
  EXPECT_EQ(mentions[1].username, "a");
  const auto sent = service.last("GET", "/mentions");
  ASSERT_TRUE(sent);
  EXPECT_TRUE(sent->query.isEmpty());
}

TEST_F(MentionsTest, FailuresReachThePageRaised) {
  expectOutcomes("GET", "/mentions", listOutcomes("mentions"),
                 {[this] { return discard(read(mentionsRemoteDataSourceProvider)->getMentions()); },
                  [this] { return failureOf(read(mentionsRepositoryProvider)->getMentions()); },
                  [this] { return listed(); }});
  service.on("GET", "/mentions", FakeReply::error("Oturum yok", 401));
  try {
    await(controller()->getMentions());
    FAIL() << "no failure raised";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.message, "Oturum yok");
    EXPECT_EQ(failure.statusCode, 401);
  }
}
