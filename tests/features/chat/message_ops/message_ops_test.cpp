#include "features/chat/message_ops/message_ops_providers.h"
#include "features/chat/message_ops/presentation/controllers/message_ops_controller.h"

#include "features/community/channels/guild_admin_test_env.h"

#include <QJsonArray>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class MessageOpsTest : public GuildAdminEnv {
 protected:
  std::shared_ptr<MessageOpsController> controller() { return read(messageOpsControllerProvider); }

  // Runs `start` against a held reply and lets the client's receive time-out fire.
  template <typename T>
  T afterReceiveTimeout(const std::function<QCoro::Task<T>()>& start) {
    std::optional<T> result;
    auto task = launch([&]() -> QCoro::Task<> { result = co_await start(); });
    EXPECT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
    clock->advance(30'000);
    EXPECT_TRUE(spinUntil([&] { return result.has_value(); }));
    service.releaseHeld();
    return result.value_or(T{});
  }
};

// An id above 2^53 that a double would round.
constexpr qint64 kBigId = 9'007'199'254'740'993;

}  // namespace

TEST_F(MessageOpsTest, EveryOperationSendsItsRequest) {
  auto c = [this] { return controller(); };
  auto isOk = [](QCoro::Task<int> t) -> QCoro::Task<bool> { co_return co_await std::move(t) == 200; };
  expectWire({
      {"guild search", [=] { return answered(c()->search("g1", "a+b %2e")); }, "GET", "/messages/search", {},
       {{"guild", "g1"}, {"q", "a+b %2e"}}},
      {"direct search", [=] { return answered(c()->searchDMs("selam")); }, "GET", "/messages/search", {},
       {{"scope", "dm"}, {"q", "selam"}}},
      {"schedule", [=] { return c()->schedule("c1", "2026-12-15T18:30:00.000Z", "later"); }, "POST",
       "/messages/schedule", QJsonObject{{"channel", "c1"}, {"text", "later"}, {"sendAt", "2026-12-15T18:30:00.000Z"}}},
      {"scheduled list", [=] { return answered(c()->getScheduled("c1")); }, "GET", "/messages/scheduled", {},
       {{"channel", "c1"}}},
      {"cancel a schedule", [=] { return c()->cancelSchedule(12); }, "POST", "/messages/schedule/cancel",
       QJsonObject{{"id", 12}}},
      {"forward keeps a big id exact", [=] { return c()->forward("c2", kBigId); }, "POST", "/messages/forward",
       QJsonObject{{"messageId", kBigId}, {"channel", "c2"}}},
      {"reactors", [=] { return answered(c()->getReactors("👍", kBigId)); }, "GET", "/messages/reactors", {},
       {{"messageId", "9007199254740993"}, {"emoji", "👍"}}},
      {"purge always asks for 100", [=] { return c()->purge("c1"); }, "POST", "/messages/purge",
       QJsonObject{{"channel", "c1"}, {"count", 100}}},
      {"react", [=] { return isOk(c()->react("🔥", 5)); }, "POST", "/messages/react",
       QJsonObject{{"messageId", 5}, {"emoji", "🔥"}}},
      {"delete", [=] { return isOk(c()->deleteMessage(5)); }, "POST", "/messages/delete", QJsonObject{{"messageId", 5}}},
      {"edit", [=] { return isOk(c()->edit(5, "yeni")); }, "POST", "/messages/edit",
       QJsonObject{{"messageId", 5}, {"text", "yeni"}}},
  });
}

TEST_F(MessageOpsTest, ListsPassTheServiceItemsThrough) {
  service.on("GET", "/messages/search",
             FakeReply::json(QJsonObject{{"messages", QJsonArray{QJsonObject{{"username", "ann"}, {"text", "hi"}}, 7,
                                                                 QJsonObject{{"kind", "group"}}}}}));
  const auto found = await(controller()->search("g1", "hi"));
  ASSERT_TRUE(found);
  ASSERT_EQ(found->size(), 2);  // the number is dropped
  EXPECT_EQ(found->at(0).value("username").toString(), "ann");
  EXPECT_EQ(found->at(1).value("kind").toString(), "group");

  service.on("GET", "/messages/search", FakeReply::json(QJsonObject{}));
  const auto none = await(controller()->search("g1", "hi"));
  ASSERT_TRUE(none) << "a reply without the key is an empty list, not a failure";
  EXPECT_TRUE(none->isEmpty());

  service.on("GET", "/messages/reactors", FakeReply::json(QJsonObject{{"users", QJsonArray{"ann", 7}}}));
  EXPECT_EQ(await(controller()->getReactors("👍", 1)), std::optional<QStringList>(QStringList{"ann", "7"}));
}

TEST_F(MessageOpsTest, ReadFailuresMapThroughEveryLayer) {
  expectOutcomes("GET", "/messages/search", listOutcomes("messages"),
                 {[this] { return discard(read(messageOpsRemoteDataSourceProvider)->search("g", "q")); },
                  [this] { return failureOf(read(messageOpsRepositoryProvider)->search("g", "q")); },
                  [this] { return answered(controller()->search("g", "q")); }});
  expectOutcomes("GET", "/messages/scheduled", listOutcomes("scheduled"),
                 {[this] { return discard(read(messageOpsRemoteDataSourceProvider)->getScheduled("c")); },
                  [this] { return failureOf(read(messageOpsRepositoryProvider)->getScheduled("c")); },
                  [this] { return answered(controller()->getScheduled("c")); }});
  expectOutcomes("GET", "/messages/reactors", listOutcomes("users"),
                 {[this] { return discard(read(messageOpsRemoteDataSourceProvider)->getReactors(1, "x")); },
                  [this] { return failureOf(read(messageOpsRepositoryProvider)->getReactors(1, "x")); },
                  [this] { return answered(controller()->getReactors("x", 1)); }});
}

TEST_F(MessageOpsTest, WriteFailuresMapThroughEveryLayer) {
  QList<Outcome> outcomes = writeOutcomes();
  outcomes.append({"201 counts as success", FakeReply::json(QJsonObject{}, 201), std::nullopt});
  outcomes.append({"400", FakeReply::error("Geçersiz zaman", 400), ServerFailure("Geçersiz zaman", 400)});
  expectOutcomes("POST", "/messages/schedule", outcomes,
                 {[this] { return discard(read(messageOpsRemoteDataSourceProvider)->schedule("c", "t", "s")); },
                  [this] { return failureOf(read(messageOpsRepositoryProvider)->schedule("c", "t", "s")); },
                  [this] { return controller()->schedule("c", "s", "t"); }});
  expectOutcomes("POST", "/messages/forward", writeOutcomes(),
                 {[this] { return discard(read(messageOpsRemoteDataSourceProvider)->forward(1, "c")); },
                  [this] { return failureOf(read(messageOpsRepositoryProvider)->forward(1, "c")); },
                  [this] { return controller()->forward("c", 1); }});
  expectOutcomes("POST", "/messages/purge", writeOutcomes(),
                 {[this] { return discard(read(messageOpsRemoteDataSourceProvider)->purge("c", 100)); },
                  [this] { return failureOf(read(messageOpsRepositoryProvider)->purge("c", 100)); },
                  [this] { return controller()->purge("c"); }});
  expectOutcomes("POST", "/messages/schedule/cancel", writeOutcomes(),
                 {[this] { return discard(read(messageOpsRemoteDataSourceProvider)->cancelSchedule(1)); },
                  [this] { return failureOf(read(messageOpsRepositoryProvider)->cancelSchedule(1)); },
                  [this] { return controller()->cancelSchedule(1); }});
}

TEST_F(MessageOpsTest, StatusOperationsAnswerTheReplyStatus) {
  using Call = std::function<QCoro::Task<int>()>;
  const QList<QPair<QString, Call>> operations{
      {"/messages/react", [this] { return controller()->react("x", 1); }},
      {"/messages/edit", [this] { return controller()->edit(1, "t"); }},
      {"/messages/delete", [this] { return controller()->deleteMessage(1); }},
  };
  const QList<QPair<FakeReply, int>> replies{
      {FakeReply::json(QJsonObject{}), 200},
      {FakeReply::empty(204), 204},
      {FakeReply::error("Yetkin yok", 403), 403},
      {FakeReply::raw("<html/>", 500), 500},
  };
  for (const auto& [path, call] : operations) {
    SCOPED_TRACE(path.toStdString());
    for (const auto& [reply, status] : replies) {
      service.on("POST", path, reply);
      EXPECT_EQ(await(call()), status);
    }
    service.on("POST", path, FakeReply::held());
    EXPECT_EQ(afterReceiveTimeout<int>(call), 408);
  }
  useBaseUrl(refusedUrl());
  for (const auto& [path, call] : operations) {
    SCOPED_TRACE(path.toStdString());
    EXPECT_EQ(await(call()), 0) << "an unreachable host has no status";
  }
}
