// The command sheet's member, channel and role dropdowns over the guild the
// app has loaded (its members fetched when such a command is picked), the
// text fields they fall back to, and the bot's suggestions as the user types.
#include "chat_page_test_env.h"

#include "core/app_kernel/l10n.h"
#include "core/di/provider_container.h"
#include "core/realtime/gw_event.h"
#include "features/chat/chat/domain/slash/slash_rules.h"
#include "features/chat/chat/presentation/controllers/chat_composer_model.h"
#include "features/chat/chat/presentation/controllers/slash_autocomplete_model.h"
#include "features/chat/chat/presentation/controllers/slash_controller.h"
#include "features/chat/chat/presentation/controllers/slash_guild_lookup.h"
#include "features/chat/chat/presentation/controllers/slash_sheet_model.h"
#include "features/chat/chat/presentation/views/slash_option_fields.h"
#include "features/chat/chat/presentation/views/slash_sheet.h"
#include "shared/view_shots.h"
#include "support/client_replies.h"
#include "features/community/guilds/guilds_providers.h"
#include "features/community/guilds/presentation/controllers/guilds_controller.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

using Control = SlashSheetModel::Field::Control;

// The type may be a number or a word, and the commands below mix the two.
QJsonObject option(const char* name, QJsonValue type, bool required = false) {
  return QJsonObject{{"name", name}, {"type", type}, {"required", required}};
}

// Two entries without a usable name follow the real ones, one empty and one missing, so
// members(12) sends fourteen of which twelve can be picked.
QJsonArray members(int count) {
  QJsonArray out;
  for (int i = 0; i < count; ++i) out.append(QJsonObject{{"username", QStringLiteral("user%1").arg(i)}});
  out.append(QJsonObject{{"username", ""}});
  out.append(QJsonObject{{"nickname", "no name"}});
  return out;
}

// The sheet over a page whose channel belongs to a loaded guild, with the guild lookup set on the
// controller so that options can offer its members, roles and channels.
class SlashSheetFieldsTest : public ChatPageEnv {
 protected:
  void SetUp() override {
    L10n::setLang("en");
    service.on("GET", "/presence/typing/list", FakeReply::json(QJsonObject{{"typing", QJsonArray{}}}));
    service.on("POST", "/channels/read", FakeReply::json(QJsonObject{}));
    serveNewest(QJsonArray{chatMsg(1, "bob")});
    // Channel c1, the one the page shows, is listed under g1; that is how the lookup gets from a
    // channel to its guild. The category is there to be left out of the channel choices.
    service.on("GET", "/guilds",
               FakeReply::json(QJsonArray{QJsonObject{
                   {"id", "g1"},
                   {"name", "Oda"},
                   {"channels", QJsonArray{QJsonObject{{"id", "c1"}, {"name", "general"}, {"kind", "text"}},
                                           QJsonObject{{"id", "k1"}, {"name", "Talk"}, {"kind", "category"}},
                                           QJsonObject{{"id", "c2"}, {"name", "random"}, {"kind", "text"}}}}}}));
    service.on("GET", "/guilds/members", FakeReply::json(QJsonObject{{"members", members(12)}}));
    // The ids are numbers here, while a picked role is sent as text.
    service.on("GET", "/guilds/roles",
               FakeReply::json(QJsonObject{{"roles", QJsonArray{QJsonObject{{"id", 12}, {"name", "Mods"}},
                                                                QJsonObject{{"id", 13}, {"name", "Crew"}}}}}));
    const QJsonArray commands{
        QJsonObject{{"name", "greet"},
                    {"bot", "helper"},
                    {"options", QJsonArray{option("who", "user", true), option("crew", 8), option("ping", "mentionable"),
                                           option("where", 7)}}},
        QJsonObject{{"name", "note"}, {"bot", "helper"}, {"options", QJsonArray{option("text", 3)}}},
    };
    service.on("GET", "/interactions/commands/list", FakeReply::json(QJsonObject{{"commands", commands}}));
    // The guild list has to be in before a command is picked: the lookup reads the guilds already
    // loaded, and without one the fields would fall back to typing.
    auto guilds = appContainer().read(guildsControllerProvider);
    ASSERT_TRUE(spinUntil([&] { return !guilds->currentGuilds().isEmpty(); }));
    page = makeModel();
    loadNow(*page);
    composer = std::make_unique<ChatComposerModel>(*page);
    slash = std::make_unique<SlashController>(*page, *composer);
    slash->setGuildLookup(slashGuildLookup(QStringLiteral("c1")));
    sheet = std::make_unique<SlashSheetModel>(*slash);
    await(sheet->load());
  }

  // Picks by place in the list: 0 is "greet", with all the guild options, and 1 is "note", with
  // one plain text.
  void pickNow(int at) { await(sheet->pick(sheet->commands().at(at))); }

  static QStringList titles(const QList<SlashPickerItem>& items) {
    QStringList out;
    for (const SlashPickerItem& i : items) out << i.title;
    return out;
  }

  // Declared in the order they are built on each other, so destruction, which runs backwards,
  // takes the sheet before what it uses.
  std::unique_ptr<ChatPageModel> page;
  std::unique_ptr<ChatComposerModel> composer;
  std::unique_ptr<SlashController> slash;
  std::unique_ptr<SlashSheetModel> sheet;
};

}  // namespace

TEST_F(SlashSheetFieldsTest, MemberChannelAndRoleOptionsPickFromTheGuild) {
  pickNow(0);
  // Both requests go by the guild's id, although the page only knows its channel.
  EXPECT_EQ(service.last("GET", "/guilds/members")->query.queryItemValue("guildId"), "g1");
  EXPECT_EQ(service.last("GET", "/guilds/roles")->query.queryItemValue("guildId"), "g1");
  const QList<SlashSheetModel::Field>& f = sheet->fields();
  ASSERT_EQ(f.size(), 4);
  EXPECT_EQ(f[0].control, Control::Picker);
  EXPECT_EQ(f[0].choices.size(), 12) << "every member of the first page; nameless ones left out";
  EXPECT_EQ(f[0].choices.first().title, "@user0");
  EXPECT_EQ(f[1].control, Control::Picker);
  EXPECT_EQ(titles(f[1].choices), (QStringList{"Mods", "Crew"}));
  EXPECT_EQ(f[2].control, Control::Text) << "a mentionable option is typed";
  EXPECT_EQ(f[3].control, Control::Picker);
  EXPECT_EQ(titles(f[3].choices), (QStringList{"#general", "#random"})) << "no categories";

  using Input = SlashSheetModel::Input;
  // Nothing is given for any field, yet the only complaint is about "who", the one required
  // option.
  const QList<Input> nothing{{}, {}, {}, {}};
  EXPECT_EQ(sheet->check(nothing).value_or(QString()), "who: " + L10n::t("required_field"));
  // A choice's value differs from its title: the fourth member shows as "@user3" and is sent as
  // "user3". The typed text keeps its "@" and loses only the spaces round it.
  const QList<Input> given{{f[0].choices[3].value, {}}, {f[1].choices[0].value, {}}, {std::nullopt, " @Mods "},
                           {f[3].choices[1].value, {}}};
  EXPECT_FALSE(sheet->check(given));
  EXPECT_EQ(sheet->collect(given), (QJsonObject{{"who", "user3"}, {"crew", "12"}, {"ping", "@Mods"}, {"where", "c2"}}))
      << "a role's id as decimal text, a channel's id";
}

TEST_F(SlashSheetFieldsTest, FailedLoadsAndCommandsWithoutPickersTypeTheirValues) {
  pickNow(1);
  EXPECT_EQ(service.count("GET", "/guilds/members"), 0) << "nothing to pick, nothing loaded";
  ASSERT_EQ(sheet->fields().size(), 1);
  EXPECT_EQ(sheet->fields()[0].control, Control::Text);

  // The replies are changed after the first pick, so only the loads for "greet" fail.
  service.on("GET", "/guilds/members", FakeReply::error("down", 500));
  service.on("GET", "/guilds/roles", FakeReply::error("down", 500));
  pickNow(0);
  for (const auto& field : sheet->fields()) {
    // Channels come with the guild list itself, so their picker survives when members and roles
    // can't be fetched.
    const bool channel = field.name == QLatin1String("where");
    EXPECT_EQ(field.control, channel ? Control::Picker : Control::Text) << field.name.toStdString();
  }
  // The two blank fields are left out of what is sent.
  const QJsonObject got = sheet->collect({{std::nullopt, "@zed"}, {std::nullopt, "Mods"}, {}, {}});
  EXPECT_EQ(got, (QJsonObject{{"who", "@zed"}, {"crew", "Mods"}})) << "the typed text is sent";
}

// Picking another command while the first one's members are still on their way must leave the
// sheet with the second form only.
TEST_F(SlashSheetFieldsTest, ALoadForAnEarlierPickBuildsNoForm) {
  service.on("GET", "/guilds/members", FakeReply::held());
  // Not awaited, as this pick can't finish until the held reply is released.
  sheet->pick(sheet->commands().at(0));
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  EXPECT_TRUE(sheet->loading());
  pickNow(1);
  // Released only after the second form is built, so a late answer that was still used would
  // replace it and show in the field count below.
  service.releaseHeld(FakeReply::json(QJsonObject{{"members", members(3)}}));
  ASSERT_TRUE(spinUntilAppAnswered());
  EXPECT_FALSE(sheet->loading());
  ASSERT_EQ(sheet->fields().size(), 1) << "the earlier pick's answer builds nothing";
  EXPECT_EQ(sheet->fields()[0].name, "text");
}

namespace {

// The model alone, with no sheet round it, on a clock that the tests move by hand.
class SlashAutocompleteTest : public ChatTestEnv {
 protected:
  void SetUp() override {
    // Each request gets the next id, ac1, ac2 and so on, so a test can tell which request an
    // answer belongs to.
    service.on("POST", "/interactions/autocomplete", [this](const RecordedRequest&) {
      return FakeReply::json(QJsonObject{{"id", QStringLiteral("ac%1").arg(++answered)}});
    });
  }
  // The event that brings suggestions for one interaction. The first choice has no name, only a
  // value; the others have both.
  static GwEvent choices(const QString& id, int count) {
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
      list.append(i == 0 ? QJsonObject{{"value", "v0"}} : QJsonObject{{"name", QStringLiteral("n%1").arg(i)}, {"value", i}});
    }
    return GwEvent{"INTERACTION_AUTOCOMPLETE", {}, {}, QJsonObject{{"interaction", id}, {"choices", list}}};
  }
  int answered = 0;
  SlashAutocompleteModel model{"c1", "weather", "city", nullptr};
};

}  // namespace

// Each change of text starts the 300 ms pause again. The first text is set at 0 and the second at
// 200, so nothing has gone out at 499 and the request leaves at 500; had the pause not restarted,
// "ab" would have gone at 300.
TEST_F(SlashAutocompleteTest, ThePauseSendsOneRequestWithTheLatestText) {
  model.setText("ab");
  clock->advance(200);
  model.setText("abc ");
  clock->advance(299);
  ASSERT_TRUE(spinUntilAppAnswered());
  EXPECT_EQ(service.count("POST", "/interactions/autocomplete"), 0) << "still within the pause";
  clock->advance(1);
  ASSERT_TRUE(spinUntil([&] { return model.interactionId() == "ac1"; }));
  EXPECT_EQ(service.count("POST", "/interactions/autocomplete"), 1);
  const QJsonObject body = service.last("POST", "/interactions/autocomplete")->jsonObject();
  // The value keeps its trailing space, unlike the texts collected from the form.
  EXPECT_EQ(body, (QJsonObject{{"channelId", "c1"}, {"command", "weather"}, {"option", "city"}, {"value", "abc "}}));

  QSignalSpy changed(&model, &SlashAutocompleteModel::suggestionsChanged);
  model.take(choices("other", 3));
  EXPECT_TRUE(model.suggestions().isEmpty()) << "another interaction's choices";
  model.take(choices("ac1", 14));
  ASSERT_EQ(model.suggestions().size(), 10) << "up to ten";
  // Only one signal for two events: the choices for the other interaction changed nothing.
  EXPECT_EQ(changed.size(), 1);
  EXPECT_EQ(model.choose(0), "v0");
  EXPECT_TRUE(model.suggestions().isEmpty()) << "a chosen chip clears the suggestions";
}

// Answers can overtake each other, so the id kept must be that of the latest request, not of the
// latest answer.
TEST_F(SlashAutocompleteTest, OnlyTheLatestRequestsAnswerShows) {
  service.on("POST", "/interactions/autocomplete", FakeReply::held());
  model.setText("a");
  clock->advance(300);
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  // Replaces the held reply for the second request only; the first is still waiting with the
  // service.
  service.on("POST", "/interactions/autocomplete", FakeReply::json(QJsonObject{{"id", "new"}}));
  model.setText("an");
  clock->advance(300);
  ASSERT_TRUE(spinUntil([&] { return model.interactionId() == "new"; }));
  service.releaseHeld(FakeReply::json(QJsonObject{{"id", "old"}}));
  ASSERT_TRUE(spinUntilAppAnswered());
  EXPECT_EQ(model.interactionId(), "new") << "the older request answered last";
  // Choices for the older id come too late as well, since suggestions are matched by the id that
  // was kept.
  model.take(choices("old", 2));
  EXPECT_TRUE(model.suggestions().isEmpty());
  model.take(choices("new", 2));
  EXPECT_EQ(model.suggestions().size(), 2);
}
