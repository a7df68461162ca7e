#include "core/chat_source/chat_test_env.h"
#include "features/chat/chat/presentation/controllers/gif_picker_model.h"
#include "features/chat/gif/gif_providers.h"
#include "features/chat/gif/presentation/controllers/gif_controller.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

QJsonObject gifRendition(const QString& url) { return QJsonObject{{"gif", QJsonObject{{"url", url}}}}; }

// An item with the given sizes, each rendition's address "<id>-<size>".
QJsonObject gifItem(const QString& id, const QStringList& sizes) {
  QJsonObject files;
  for (const QString& size : sizes) files.insert(size, gifRendition(id + QLatin1Char('-') + size));
  return QJsonObject{{"id", id}, {"file", files}};
}

QJsonObject gifReply(const QJsonArray& items) { return QJsonObject{{"data", QJsonObject{{"data", items}}}}; }

// The picker's state over the real GIF controller, against the stand-in
// service, on the virtual clock.
class GifPickerModelTest : public ChatTestEnv {
 protected:
  void SetUp() override {
    service.on("GET", "/gif/trending", FakeReply::json(gifReply({gifItem("t1", {"sm", "md"})})));
    service.on("GET", "/gif/search", [](const RecordedRequest& r) {
      const QString q = r.query.queryItemValue("q", QUrl::FullyDecoded);
      return FakeReply::json(gifReply({gifItem(q, {"sm", "md"})}));
    });
    std::shared_ptr<GifController> gifs = appContainer().read(gifControllerProvider);
    model = std::make_unique<GifPickerModel>([gifs](QString q) { return gifs->search(std::move(q)); });
  }

  // Lets every request the model sent be answered.
  void settle() { ASSERT_TRUE(spinUntil([&] { return !model->loading(); })); }
  QStringList searches() const {
    QStringList out;
    for (const RecordedRequest& r : service.requests()) {
      out << r.path + QLatin1Char('?') + r.query.toString(QUrl::FullyDecoded);
    }
    return out;
  }

  std::unique_ptr<GifPickerModel> model;
};

}  // namespace

TEST(GifPickerItems, PreviewAndFullAddressFromTheRenditions) {
  struct Case {
    const char* name;
    QStringList sizes;
    std::optional<GifPickerItem> item;  // none: not listed
  };
  const QList<Case> cases{
      {"all sizes", {"hd", "md", "sm", "xs"}, GifPickerItem{"g-sm", "g-md"}},
      {"small only", {"sm"}, GifPickerItem{"g-sm", "g-sm"}},
      {"extra small and hd", {"xs", "hd"}, GifPickerItem{"g-xs", "g-hd"}},
      {"medium only", {"md"}, GifPickerItem{"g-md", "g-md"}},
      {"hd only", {"hd"}, std::nullopt},
      {"no renditions", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto items = gifPickerItems(gifReply({gifItem("g", c.sizes)}));
    ASSERT_TRUE(items);
    if (c.item) {
      EXPECT_EQ(*items, QList<GifPickerItem>{*c.item});
    } else {
      EXPECT_TRUE(items->isEmpty());
    }
  }
}

TEST(GifPickerItems, BrokenLevelsSkipTheRenditionOrFailTheSearch) {
  const QJsonObject notAMapRendition{
      {"data", QJsonObject{{"data", QJsonArray{QJsonObject{{"file", QJsonObject{{"sm", "x"}, {"md", gifRendition("m")}}}}}}}}};
  // A rendition that is not a map is passed over: "md" becomes the preview.
  EXPECT_EQ(gifPickerItems(notAMapRendition), (QList<GifPickerItem>{{"m", "m"}}));
  EXPECT_EQ(gifPickerItems(QJsonObject{}), QList<GifPickerItem>{});
  EXPECT_EQ(gifPickerItems(QJsonObject{{"data", QJsonObject{}}}), QList<GifPickerItem>{});
  EXPECT_FALSE(gifPickerItems(QJsonObject{{"data", "x"}}));
  EXPECT_FALSE(gifPickerItems(QJsonObject{{"data", QJsonObject{{"data", 3}}}}));
  EXPECT_FALSE(gifPickerItems(gifReply({QJsonObject{{"file", "x"}}})));
  // Items keep the reply's order.
  const auto ordered = gifPickerItems(gifReply({gifItem("b", {"sm"}), gifItem("a", {"hd"}), gifItem("c", {"xs"})}));
  EXPECT_EQ(ordered, (QList<GifPickerItem>{{"b-sm", "b-sm"}, {"c-xs", "c-xs"}}));
}

TEST_F(GifPickerModelTest, OpensLoadingThenShowsTrending) {
  EXPECT_TRUE(model->loading());
  model->start();
  settle();
  EXPECT_EQ(model->results(), (QList<GifPickerItem>{{"t1-sm", "t1-md"}}));
  EXPECT_EQ(searches(), QStringList{"/gif/trending?per_page=24"});
}

TEST_F(GifPickerModelTest, OneSearchPerPauseForTheWholeText) {
  model->queryEdited("c");
  model->queryEdited("ca");
  model->queryEdited("cat");
  clock->advance(200);
  model->queryEdited("cats");
  clock->advance(349);
  QCoreApplication::processEvents();
  EXPECT_TRUE(service.requests().isEmpty());
  clock->advance(1);
  settle();
  EXPECT_EQ(searches(), QStringList{"/gif/search?per_page=24&q=cats"});
  EXPECT_EQ(model->results(), (QList<GifPickerItem>{{"cats-sm", "cats-md"}}));
}

TEST_F(GifPickerModelTest, BlankQuerySearchesTrending) {
  model->queryEdited("   ");
  clock->advance(GifPickerModel::kDebounceMs);
  settle();
  EXPECT_EQ(searches(), QStringList{"/gif/trending?per_page=24"});
}

TEST_F(GifPickerModelTest, QueryIsTrimmedBeforeSearching) {
  model->queryEdited("  dog ");
  clock->advance(GifPickerModel::kDebounceMs);
  settle();
  EXPECT_EQ(searches(), QStringList{"/gif/search?per_page=24&q=dog"});
}

TEST_F(GifPickerModelTest, AFailedSearchKeepsWhatWasShown) {
  model->start();
  settle();
  struct Case {
    const char* name;
    FakeReply reply;
  };
  // Error statuses read as an empty catalogue; a broken shape as a failure.
  const QList<Case> failures{
      {"wrong shape", FakeReply::json(QJsonObject{{"data", "oops"}})},
      {"item files not a map", FakeReply::json(gifReply({QJsonObject{{"file", 7}}}))},
  };
  for (const auto& c : failures) {
    SCOPED_TRACE(c.name);
    service.on("GET", "/gif/search", c.reply);
    await(model->fetch("x"));
    EXPECT_FALSE(model->loading());
    EXPECT_EQ(model->results(), (QList<GifPickerItem>{{"t1-sm", "t1-md"}}));
  }
  // An error status is an empty answer: "no_results".
  service.on("GET", "/gif/search", FakeReply::error("busy", 429));
  await(model->fetch("x"));
  EXPECT_TRUE(model->results().isEmpty());
}

TEST_F(GifPickerModelTest, AThrowingSearchStopsTheSpinner) {
  GifPickerModel failing([](QString) -> QCoro::Task<QJsonObject> {
    throw std::runtime_error("boom");
    co_return QJsonObject{};
  });
  await(failing.fetch(""));
  EXPECT_FALSE(failing.loading());
  EXPECT_TRUE(failing.results().isEmpty());
}

TEST_F(GifPickerModelTest, ALateReplyToAnOlderQueryDoesNotReplaceNewerResults) {
  service.on("GET", "/gif/search", [](const RecordedRequest& r) {
    const QString q = r.query.queryItemValue("q");
    if (q == "slow") return FakeReply::held();
    return FakeReply::json(gifReply({gifItem(q, {"sm"})}));
  });
  auto slow = launch([&]() -> QCoro::Task<> { co_await model->fetch("slow"); });
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  await(model->fetch("fast"));
  EXPECT_EQ(model->results(), (QList<GifPickerItem>{{"fast-sm", "fast-sm"}}));
  service.releaseHeld(FakeReply::json(gifReply({gifItem("slow", {"sm"})})));
  await(std::move(slow));
  EXPECT_EQ(model->results(), (QList<GifPickerItem>{{"fast-sm", "fast-sm"}}));
  EXPECT_FALSE(model->loading());
}
