#include "features/chat/gif/gif_providers.h"
#include "features/chat/gif/presentation/controllers/gif_controller.h"

#include "features/community/channels/guild_admin_test_env.h"

#include <QJsonArray>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class GifTest : public GuildAdminEnv {
 protected:
  std::shared_ptr<GifController> controller() { return read(gifControllerProvider); }
};

const QJsonObject kCatalogueReply{
    {"data", QJsonObject{{"data", QJsonArray{QJsonObject{
                                      {"file", QJsonObject{{"sm", QJsonObject{{"gif", QJsonObject{{"url", "u"}}}}}}}}}}}}};

}  // namespace

TEST_F(GifTest, TrendingForAnEmptyQuerySearchOtherwise) {
  struct Case {
    const char* query;
    const char* path;
    QList<QPair<QString, QString>> params;
  };
  const QList<Case> cases{
      {"", "/gif/trending", {{"per_page", "24"}}},
      {"cat", "/gif/search", {{"per_page", "24"}, {"q", "cat"}}},
      {" cat ", "/gif/search", {{"per_page", "24"}, {"q", " cat "}}},  // the picker trims, not this layer
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    service.on("GET", c.path, FakeReply::json(kCatalogueReply));
    service.clearLog();
    EXPECT_EQ(await(controller()->search(c.query)), kCatalogueReply);
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_EQ(service.requests()[0].path, c.path);
    EXPECT_EQ(service.requests()[0].query.queryItems(QUrl::FullyDecoded), c.params);
  }
}

TEST_F(GifTest, AnyReplyButAnObjectWith200IsAnEmptyCatalogue) {
  const QList<QPair<const char*, FakeReply>> replies{
      {"204", FakeReply::empty(204)},
      {"429", FakeReply::json(kCatalogueReply, 429)},
      {"500", FakeReply::error("down", 500)},
      {"a list body", FakeReply::json(QJsonArray{1, 2})},
      {"not JSON", FakeReply::raw("oops")},
  };
  for (const auto& [name, reply] : replies) {
    SCOPED_TRACE(name);
    service.on("GET", "/gif/search", reply);
    EXPECT_EQ(await(controller()->search("cat")), QJsonObject{});
    EXPECT_EQ(await(read(gifRepositoryProvider)->search("cat")).value(), QJsonObject{});
  }
}

TEST_F(GifTest, TransportFailuresAreAnEmptyCatalogueNotAFailure) {
  service.on("GET", "/gif/trending", FakeReply::held());
  std::optional<QJsonObject> result;
  auto task = launch([&]() -> QCoro::Task<> { result = co_await controller()->search(""); });
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  clock->advance(30'000);
  ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
  EXPECT_EQ(*result, QJsonObject{});
  service.releaseHeld();

  useBaseUrl(refusedUrl());
  EXPECT_EQ(await(controller()->search("cat")), QJsonObject{});
}

namespace {

// Stands in for a data source that breaks in a way no reply explains.
class BrokenGifRepository final : public GifRepository {
 public:
  QCoro::Task<Result<QJsonObject>> search(QString) override {
    co_return Result<QJsonObject>(ServerFailure("bad state"));
  }
};

}  // namespace

TEST_F(GifTest, AnUnexpectedFailureReachesThePicker) {
  container->overrideWith(gifRepositoryProvider, std::shared_ptr<GifRepository>(std::make_shared<BrokenGifRepository>()));
  try {
    await(controller()->search("cat"));
    FAIL() << "no failure raised";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.message, "bad state");
  }
}
