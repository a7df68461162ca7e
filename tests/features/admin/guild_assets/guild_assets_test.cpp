#include "core/json/json_read.h"
#include "support/json_text.h"
#include "features/admin/guild_assets/guild_assets_providers.h"
#include "features/admin/guild_assets/presentation/controllers/guild_assets_controller.h"

#include "features/community/channels/guild_admin_test_env.h"

#include <QJsonArray>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class GuildAssetsTest : public GuildAdminEnv {
 protected:
  // Goes through the provider at every call, so no test keeps a controller of its own between
  // requests.
  std::shared_ptr<GuildAssetsController> controller() { return read(guildAssetsControllerProvider); }
};

}  // namespace

TEST(GuildAssetReadersTest, EmojiIdsAreNumbersStickerAndSoundIdsTexts) {
  struct EmojiCase {
    const char* json;
    std::optional<Emoji> expected;  // none: the read fails
  };
  // 5 and 5.0 are the same JSON number and both read as 5. A missing id becomes 0, and a null name
  // reads like a missing one, as empty text. The text "5" is not converted: it throws.
  const QList<EmojiCase> emojis{
      {R"({"id":5,"name":"kedi","url":"/f/kedi.png"})", Emoji{5, "kedi", "/f/kedi.png"}},
      {R"({"id":5.0,"name":null})", Emoji{5, "", ""}},
      {R"({"name":"x"})", Emoji{0, "x", ""}},
      {R"({"id":"5"})", std::nullopt},
  };
  for (const auto& c : emojis) {
    SCOPED_TRACE(c.json);
    // A case that must throw yields no emoji, so it is done before the field checks.
    if (!c.expected) {
      EXPECT_THROW(Emoji::fromJson(jsonObject(c.json)), JsonTypeError);
      continue;
    }
    const Emoji e = Emoji::fromJson(jsonObject(c.json));
    EXPECT_EQ(e.id, c.expected->id);
    EXPECT_EQ(e.name, c.expected->name);
    EXPECT_EQ(e.url, c.expected->url);
  }

  // The other way round from emojis: the number 12 is accepted and turned into the text "12".
  const Sticker s = Sticker::fromJson(jsonObject(R"({"id":12,"url":"/f/s.webp"})"));
  EXPECT_EQ(s.id, "12");
  EXPECT_EQ(s.name, "");
  EXPECT_EQ(s.url, "/f/s.webp");

  const Sound withEmoji = Sound::fromJson(jsonObject(R"({"id":"s1","name":"alkış","url":"/f/a.mp3","emoji":"👏"})"));
  EXPECT_EQ(withEmoji.emoji, "👏");
  const Sound bare = Sound::fromJson(jsonObject(R"({"id":7})"));
  EXPECT_EQ(bare.id, "7");
  EXPECT_EQ(bare.emoji, "");
}

TEST_F(GuildAssetsTest, EveryOperationSendsItsRequest) {
  auto c = [this] { return controller(); };
  // Each row gives a label, the call, the method, the path, the body and the query. Reads name the
  // guild in the query and send no body; creates name it in the body. The delete rows all use the
  // digit 5, because QJsonObject tells 5 from "5" and a wrong id type would show.
  expectWire({
      {"emojis", [=] { return answered(c()->getEmojis("g1")); }, "GET", "/guilds/emojis", {}, {{"guild", "g1"}}},
      {"stickers", [=] { return answered(c()->getStickers("g1")); }, "GET", "/guilds/stickers", {}, {{"guild", "g1"}}},
      {"sounds", [=] { return answered(c()->getSounds("g1")); }, "GET", "/guilds/soundboard", {}, {{"guild", "g1"}}},
      {"create emoji", [=] { return c()->createEmoji("g1", "kedi", "/f/k.png"); }, "POST", "/guilds/emojis/create",
       QJsonObject{{"guild", "g1"}, {"name", "kedi"}, {"url", "/f/k.png"}}},
      {"create sticker", [=] { return c()->createSticker("g1", "el", "/f/e.png"); }, "POST",
       "/guilds/stickers/create", QJsonObject{{"guild", "g1"}, {"name", "el"}, {"url", "/f/e.png"}}},
      {"create sound, never with its emoji", [=] { return c()->createSound("g1", "alkış", "/f/a.mp3"); }, "POST",
       "/guilds/soundboard/create", QJsonObject{{"guild", "g1"}, {"name", "alkış"}, {"url", "/f/a.mp3"}}},
      {"delete emoji by number", [=] { return c()->deleteEmoji(5); }, "POST", "/guilds/emojis/delete",
       QJsonObject{{"id", 5}}},
      {"delete sticker by text", [=] { return c()->deleteSticker("5"); }, "POST", "/guilds/stickers/delete",
       QJsonObject{{"id", "5"}}},
      {"delete sound by text", [=] { return c()->deleteSound("5"); }, "POST", "/guilds/soundboard/delete",
       QJsonObject{{"id", "5"}}},
  });
}

TEST_F(GuildAssetsTest, ListsSkipNonObjectsAndFailWholeOnATextEmojiId) {
  // The bare text among the stickers is dropped, so two elements give one sticker and the read
  // still succeeds.
  service.on("GET", "/guilds/stickers",
             FakeReply::json(QJsonObject{{"stickers", QJsonArray{"metin", QJsonObject{{"id", "s1"}}}}}));
  const auto stickers = await(controller()->getStickers("g1"));
  ASSERT_TRUE(stickers);
  ASSERT_EQ(stickers->size(), 1);
  EXPECT_EQ(stickers->first().id, "s1");

  // Both elements are objects here, so neither is skipped. The text id of the second fails the
  // whole list, although id 1 alone would read.
  service.on("GET", "/guilds/emojis",
             FakeReply::json(QJsonObject{{"emojis", QJsonArray{QJsonObject{{"id", 1}}, QJsonObject{{"id", "5"}}}}}));
  EXPECT_FALSE(await(controller()->getEmojis("g1")));
}

TEST_F(GuildAssetsTest, FailuresMapThroughEveryLayer) {
  // The same call is made on the data source, the repository and the controller, in that order,
  // against one table of outcomes.
  expectOutcomes("POST", "/guilds/stickers/create", writeOutcomes(),
                 {[this] { return discard(read(guildAssetsRemoteDataSourceProvider)->createSticker("g", "n", "u")); },
                  [this] { return failureOf(read(guildAssetsRepositoryProvider)->createSticker("g", "n", "u")); },
                  [this] { return controller()->createSticker("g", "n", "u"); }});
  expectOutcomes("GET", "/guilds/emojis", listOutcomes("emojis"),
                 {[this] { return discard(read(guildAssetsRemoteDataSourceProvider)->getEmojis("g")); },
                  [this] { return failureOf(read(guildAssetsRepositoryProvider)->getEmojis("g")); },
                  [this] { return answered(controller()->getEmojis("g")); }});
  expectOutcomes("GET", "/guilds/soundboard", listOutcomes("sounds"),
                 {[this] { return discard(read(guildAssetsRemoteDataSourceProvider)->getSounds("g")); },
                  [this] { return failureOf(read(guildAssetsRepositoryProvider)->getSounds("g")); },
                  [this] { return answered(controller()->getSounds("g")); }});
}
