// The pack records as the service sends them, the bodies the calls send, and
// what counts as a failure: no reply, a refused write, or a reply without
// what the call reads (the reply coming along for its "error").
#include "features/games/contentpacks/data/content_packs_repository.h"

#include "core/session/session_env.h"
#include "support/test_async.h"

#include <QJsonArray>

namespace tavrune {
namespace {

using testing::FakeReply;

TEST(PackRecordsTest, FieldsReadAsTheServiceSendsThem) {
  const PackMeta meta = PackMeta::fromJson(QJsonObject{{"id", 7.0}, {"kind", "trivia"}, {"title", "Q"}, {"mine", "true"}});
  EXPECT_EQ(meta.id, 7);
  EXPECT_EQ(meta.itemCount, 0);
  EXPECT_FALSE(meta.mine);
  EXPECT_TRUE(meta.isTrivia());
  EXPECT_TRUE(meta.guildId.isEmpty());
  EXPECT_TRUE(PackMeta::fromJson(QJsonObject{{"mine", true}, {"guildId", "g1"}}).mine);

  const Pack pack = Pack::fromJson(QJsonObject{{"id", 3}, {"kind", "word"}, {"words", QJsonArray{"cat", 42}}});
  EXPECT_EQ(pack.words, (QStringList{"cat", "42"}));
  const Pack trivia = Pack::fromJson(QJsonObject{{"trivia", QJsonArray{QJsonObject{{"q", "Q?"}, {"answer", 5}}, "x"}}});
  ASSERT_EQ(trivia.trivia.size(), 1);
  EXPECT_EQ(trivia.trivia[0].answer, QStringLiteral("5"));
  EXPECT_TRUE(trivia.trivia[0].wrong.isEmpty());
  EXPECT_EQ(TriviaItem::blank().wrong, (QStringList{"", "", ""}));
}

class ContentPacksRepositoryTest : public testing::SessionEnv {
 protected:
  void SetUp() override {
    SessionEnv::SetUp();
    initWith({});
  }
  ContentPacksRepository repo() { return ContentPacksRepository(container->read(dioProvider)); }
  // The failure a call ends in, none when it succeeded.
  template <typename T>
  std::optional<ContentPackFailure> failureOf(QCoro::Task<T>&& task) {
    try {
      testing::await(std::move(task));
    } catch (const ContentPackFailure& f) {
      return f;
    }
    return std::nullopt;
  }
};

TEST_F(ContentPacksRepositoryTest, AListWithoutPacksIsEmpty) {
  for (const FakeReply& reply : {FakeReply::json(QJsonObject{{"packs", QJsonArray{}}}), FakeReply::json(QJsonObject{}),
                                 FakeReply::raw("oops", 500)}) {
    service.on("GET", "/contentpacks", reply);
    EXPECT_TRUE(testing::await(repo().list()).isEmpty());
  }
  service.on("GET", "/contentpacks",
             FakeReply::json(QJsonObject{{"packs", QJsonArray{QJsonObject{{"id", 2}, {"title", "B"}}, 5}}}));
  const QList<PackMeta> packs = testing::await(repo().list());
  ASSERT_EQ(packs.size(), 1);
  EXPECT_EQ(packs[0].title, QStringLiteral("B"));
}

TEST_F(ContentPacksRepositoryTest, CreateAndUpdateSendOnlyTheListOfTheirKind) {
  const QList<TriviaItem> trivia{TriviaItem{"Q?", "A", {"x", "y", "z"}}};
  service.on("POST", "/contentpacks", FakeReply::json(QJsonObject{{"id", 12}}));
  EXPECT_EQ(testing::await(repo().create("word", "W", trivia, {"cat", "dog", "owl"})), 12);
  EXPECT_EQ(service.last("POST", "/contentpacks")->jsonObject(),
            (QJsonObject{{"kind", "word"}, {"title", "W"}, {"words", QJsonArray{"cat", "dog", "owl"}}}));
  service.on("PUT", "/contentpacks/12", FakeReply::json(QJsonObject{{"ok", true}}));
  testing::await(repo().update(12, "trivia", "T", trivia, {"cat"}));
  EXPECT_EQ(service.last("PUT", "/contentpacks/12")->jsonObject(),
            (QJsonObject{{"title", "T"}, {"trivia", QJsonArray{trivia[0].toJson()}}}));
  service.on("POST", "/contentpacks/activate", FakeReply::json(QJsonObject{}));
  testing::await(repo().activate("c1", 12));
  EXPECT_EQ(service.last("POST", "/contentpacks/activate")->jsonObject(), (QJsonObject{{"channel", "c1"}, {"id", 12}}));
}

// A refused write is a failure carrying the reply, not a success.
TEST_F(ContentPacksRepositoryTest, ARefusedWriteFailsWithTheReply) {
  const FakeReply refused = FakeReply::json(QJsonObject{{"error", "no permission"}}, 403);
  service.on("PUT", "/contentpacks/4", refused);
  service.on("DELETE", "/contentpacks/4", refused);
  service.on("POST", "/contentpacks/activate", refused);
  service.on("POST", "/contentpacks/deactivate", refused);
  std::optional<ContentPackFailure> failures[] = {
      failureOf(repo().update(4, "word", "W", {}, {"a", "b", "c"})),
      failureOf(repo().remove(4)),
      failureOf(repo().activate("c1", 4)),
      failureOf(repo().deactivate("c1")),
  };
  for (const auto& f : failures) {
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->status(), 403);
    EXPECT_EQ(f->errorText(), QStringLiteral("no permission"));
  }
}

TEST_F(ContentPacksRepositoryTest, AReplyWithoutWhatTheCallReadsFails) {
  service.on("GET", "/contentpacks/4", FakeReply::json(QJsonObject{{"error", "gone"}}, 404));
  const std::optional<ContentPackFailure> get = failureOf(repo().get(4));
  ASSERT_TRUE(get.has_value());
  EXPECT_EQ(get->errorText(), QStringLiteral("gone"));
  service.on("POST", "/contentpacks", FakeReply::json(QJsonObject{{"id", "12"}, {"error", "too long"}}));
  const std::optional<ContentPackFailure> create = failureOf(repo().create("word", "W", {}, {"a"}));
  ASSERT_TRUE(create.has_value());
  EXPECT_EQ(create->errorText(), QStringLiteral("too long"));
  service.on("GET", "/contentpacks/5", FakeReply::dropped());
  const std::optional<ContentPackFailure> lost = failureOf(repo().get(5));
  ASSERT_TRUE(lost.has_value());
  EXPECT_EQ(lost->status(), 0);
  EXPECT_FALSE(lost->reply().has_value());
  service.on("GET", "/contentpacks/6", FakeReply::json(QJsonObject{{"pack", QJsonObject{{"id", 6}, {"title", "S"}}}}));
  EXPECT_EQ(testing::await(repo().get(6)).title, QStringLiteral("S"));
}

// A created pack's id past what a 64-bit id holds is no id: the write fails
// rather than naming a pack that is not the one made.
TEST_F(ContentPacksRepositoryTest, ACreatedIdOutOfRangeIsNoId) {
  for (const double id : {1e30, -1e300, 9.3e18}) {
    SCOPED_TRACE(id);
    service.on("POST", "/contentpacks", FakeReply::json(QJsonObject{{"id", id}}));
    EXPECT_TRUE(failureOf(repo().create("word", "W", {}, {"a"})).has_value());
  }
}

}  // namespace
}  // namespace tavrune
