#include "core/network/read_list.h"
#include "core/json/json_read.h"
#include "features/chat/saved/saved_providers.h"
#include "features/chat/saved/presentation/controllers/saved_controller.h"

#include "features/community/channels/guild_admin_test_env.h"

#include <QJsonArray>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class SavedTest : public GuildAdminEnv {
 protected:
  std::shared_ptr<SavedController> controller() { return read(savedControllerProvider); }
};

}  // namespace

TEST(SavedMessageReaderTest, ReadsEachFieldWithItsDefault) {
  struct Case {
    const char* json;
    SavedMessage expected;
  };
  const QList<Case> cases{
      {R"({"messageId":9007199254740993,"channelId":"c1","username":"ann","text":"hi","available":true})",
       {9'007'199'254'740'993, "c1", "ann", "hi", true}},
      {R"({})", {0, "", "", "", false}},
      {R"({"messageId":12.9,"channelId":44,"username":7,"text":null})", {12, "44", "7", "", false}},
      {R"({"messageId":null,"available":"true"})", {0, "", "", "", false}},
      {R"({"available":1})", {0, "", "", "", false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(SavedMessage::fromJson(json::parseObject(QByteArray(c.json)).value()), c.expected);
  }
}

TEST_F(SavedTest, AMessageIdWrittenAsTextMakesTheReadFail) {
  EXPECT_THROW(SavedMessage::fromJson(QJsonObject{{"messageId", "12"}}), JsonTypeError);
  service.on("GET", "/saved",
             FakeReply::json(QJsonObject{{"saved", QJsonArray{QJsonObject{{"messageId", 2}}, QJsonObject{{"messageId", "12"}}}}}));
  EXPECT_FALSE(await(controller()->getSaved()).has_value()) << "absent, not a list with a message 0";
}

TEST_F(SavedTest, EveryOperationSendsItsRequest) {
  auto c = [this] { return controller(); };
  expectWire({
      {"list", [=] { return answered(c()->getSaved()); }, "GET", "/saved", {}, {}},
      {"save", [=] { return c()->save(9'007'199'254'740'993); }, "POST", "/saved",
       QJsonObject{{"messageId", qint64(9'007'199'254'740'993)}}},
      {"remove", [=] { return c()->remove(5); }, "POST", "/saved/remove", QJsonObject{{"messageId", 5}}},
  });
}

TEST_F(SavedTest, ListKeepsTheServiceOrderAndDropsNonObjects) {
  service.on("GET", "/saved",
             FakeReply::json(QJsonObject{{"saved", QJsonArray{QJsonObject{{"messageId", 2}}, "x",
                                                              QJsonObject{{"messageId", 1}, {"available", true}}}}}));
  const auto saved = await(controller()->getSaved());
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->size(), 2);
  EXPECT_EQ(saved->at(0).messageId, 2);
  EXPECT_TRUE(saved->at(1).available);
}

TEST_F(SavedTest, FailuresMapThroughEveryLayer) {
  expectOutcomes("GET", "/saved", listOutcomes("saved"),
                 {[this] { return discard(read(savedRemoteDataSourceProvider)->getSaved()); },
                  [this] { return failureOf(read(savedRepositoryProvider)->getSaved()); },
                  [this] { return answered(controller()->getSaved()); }});
  expectOutcomes("POST", "/saved", writeOutcomes(),
                 {[this] { return discard(read(savedRemoteDataSourceProvider)->save(1)); },
                  [this] { return failureOf(read(savedRepositoryProvider)->save(1)); },
                  [this] { return controller()->save(1); }});
  expectOutcomes("POST", "/saved/remove", writeOutcomes(),
                 {[this] { return discard(read(savedRemoteDataSourceProvider)->remove(1)); },
                  [this] { return failureOf(read(savedRepositoryProvider)->remove(1)); },
                  [this] { return controller()->remove(1); }});
}
