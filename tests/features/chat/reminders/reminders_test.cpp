#include "core/json/json_read.h"
#include "features/chat/reminders/reminders_providers.h"
#include "features/chat/reminders/presentation/controllers/reminders_controller.h"

#include "features/community/channels/guild_admin_test_env.h"

#include <QJsonArray>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class RemindersTest : public GuildAdminEnv {
 protected:
  std::shared_ptr<RemindersController> controller() { return read(remindersControllerProvider); }
};

}  // namespace

TEST(ReminderReaderTest, ReadsTextFormsWithEmptyDefaults) {
  const QList<QPair<const char*, Reminder>> cases{
      {R"({"id":"r1","text":"bak","remindAt":"2026-12-15T18:00:00.000Z"})", {"r1", "bak", "2026-12-15T18:00:00.000Z"}},
      {R"({"id":17,"text":null})", {"17", "", ""}},
      {R"({})", {"", "", ""}},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Reminder::fromJson(json::parseObject(QByteArray(text)).value()), expected);
  }
}

TEST_F(RemindersTest, EveryOperationSendsItsRequest) {
  auto c = [this] { return controller(); };
  expectWire({
      {"list", [=] { return answered(c()->getReminders()); }, "GET", "/reminders", {}, {}},
      {"create", [=] { return c()->create("c1", 9'007'199'254'740'993, "2026-12-15T18:00:00.000Z", "bak"); }, "POST",
       "/reminders",
       QJsonObject{{"remindAt", "2026-12-15T18:00:00.000Z"}, {"text", "bak"}, {"channelId", "c1"},
                   {"messageId", qint64(9'007'199'254'740'993)}}},
      {"cancel", [=] { return c()->cancel("r1"); }, "POST", "/reminders/cancel", QJsonObject{{"id", "r1"}}},
  });
}

TEST_F(RemindersTest, FailuresMapThroughEveryLayer) {
  expectOutcomes("GET", "/reminders", listOutcomes("reminders"),
                 {[this] { return discard(read(remindersRemoteDataSourceProvider)->getReminders()); },
                  [this] { return failureOf(read(remindersRepositoryProvider)->getReminders()); },
                  [this] { return answered(controller()->getReminders()); }});
  expectOutcomes("POST", "/reminders", writeOutcomes(),
                 {[this] { return discard(read(remindersRemoteDataSourceProvider)->create("t", "l", "c", 1)); },
                  [this] { return failureOf(read(remindersRepositoryProvider)->create("t", "l", "c", 1)); },
                  [this] { return controller()->create("c", 1, "t", "l"); }});
  expectOutcomes("POST", "/reminders/cancel", writeOutcomes(),
                 {[this] { return discard(read(remindersRemoteDataSourceProvider)->cancel("r")); },
                  [this] { return failureOf(read(remindersRepositoryProvider)->cancel("r")); },
                  [this] { return controller()->cancel("r"); }});
}
