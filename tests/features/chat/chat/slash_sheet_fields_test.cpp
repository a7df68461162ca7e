// The command sheet's member, channel and role fields over the guild the app
// has loaded (all members, fetched when such a command is picked), the
// typed value of a picker field, and the bot's suggestions as the user types.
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

QJsonObject option(const char* name, QJsonValue type, bool required = false) {
  return QJsonObject{{"name", name}, {"type", type}, {"required", required}};
}

QJsonArray members(int count) {
  QJsonArray out;
  for (int i = 0; i < count; ++i) out.append(QJsonObject{{"username", QStringLiteral("user%1").arg(i)}});
  out.append(QJsonObject{{"username", ""}});
  out.append(QJsonObject{{"nickname", "no name"}});
  return out;
}

class SlashSheetFieldsTest : public ChatPageEnv {
 protected:
  void SetUp() override {
    L10n::setLang("en");
    service.on("GET", "/presence/typing/list", FakeReply::json(QJsonObject{{"typing", QJsonArray{}}}));
    service.on("POST", "/channels/read", FakeReply::json(QJsonObject{}));
    serveNewest(QJsonArray{chatMsg(1, "bob")});
    service.on("GET", "/guilds",
               FakeReply::json(QJsonArray{QJsonObject{
                   {"id", "g1"},
                   {"name", "Oda"},
                   {"channels", QJsonArray{QJsonObject{{"id", "c1"}, {"name", "general"}, {"kind", "text"}},
                                           QJsonObject{{"id", "k1"}, {"name", "Talk"}, {"kind", "category"}},
                                           QJsonObject{{"id", "c2"}, {"name", "random"}, {"kind", "text"}}}}}}));
    service.on("GET", "/guilds/members", FakeReply::json(QJsonObject{{"members", members(12)}}));
    service.on("GET", "/guilds/roles",
               FakeReply::json(QJsonObject{{"roles", QJsonArray{QJsonObject{{"id", 12}, {"name", "Mods"}},
                                                                QJsonObject{{"id", 13}, {"name", "Crew"}}}}}));
    const QJsonArray commands{
        QJsonObject{{"name", "greet"},
                    {"bot", "helper"},
                    {"options", QJsonArray{option("who", "user", true), option("crew", 8), option("ping", "mentionable"),
                                           option("where", 7)}}},
        QJsonObject{{"name", "note"}, {"bot", "helper"}, {"options", QJsonArray{option("text", 3)}}},
        QJsonObject{{"name", "find"},
                    {"bot", "helper"},
                    {"description", "Look a city up"},
                    {"options", QJsonArray{QJsonObject{{"name", "city"}, {"type", 3}, {"autocomplete", true},
                                                       {"description", "Where to look"}, {"required", true}},
                                           option("loud", 5)}}},
    };
    service.on("GET", "/interactions/commands/list", FakeReply::json(QJsonObject{{"commands", commands}}));
    auto guilds = appContainer().read(guildsControllerProvider);
    ASSERT_TRUE(spinUntil([&] { return !guilds->currentGuilds().isEmpty(); }));
    page = makeModel();
    loadNow(*page);
    composer = std::make_unique<ChatComposerModel>(*page);
    slash = std::make_unique<SlashController>(*page, *composer);
    slash->setGuildLookup(slashGuildLookup(QStringLiteral("c1")));
    await(slash->loadChannelCommands());
    sheet = std::make_unique<SlashSheetModel>(*slash);
  }

  // Picks `name` and waits for its form.
  void pickAndWait(const QString& name) {
    QSignalSpy ready(sheet.get(), &SlashSheetModel::formReady);
    sheet->pick(sheet->commands(name).first());
    if (sheet->loading()) ASSERT_TRUE(spinUntil([&] { return !ready.isEmpty(); }));
  }

  static QStringList titles(const QList<SlashPickerItem>& items) {
    QStringList out;
    for (const SlashPickerItem& i : items) out << i.title;
    return out;
  }

  std::unique_ptr<ChatPageModel> page;
  std::unique_ptr<ChatComposerModel> composer;
  std::unique_ptr<SlashController> slash;
  std::unique_ptr<SlashSheetModel> sheet;
};

}  // namespace

TEST_F(SlashSheetFieldsTest, PickingLoadsEveryMemberAndRoleForItsPickers) {
  sheet->pick(sheet->commands("greet").first());
  EXPECT_TRUE(sheet->loading()) << "the form waits for the guild's members and roles";
  EXPECT_TRUE(sheet->fields().isEmpty());
  QSignalSpy ready(sheet.get(), &SlashSheetModel::formReady);
  ASSERT_TRUE(spinUntil([&] { return !ready.isEmpty(); }));
  EXPECT_EQ(service.last("GET", "/guilds/members")->query.queryItemValue("guildId"), "g1");
  EXPECT_EQ(service.last("GET", "/guilds/roles")->query.queryItemValue("guildId"), "g1");
  const QList<SlashSheetModel::Field>& f = sheet->fields();
  ASSERT_EQ(f.size(), 4);
  for (const auto& field : f) EXPECT_EQ(field.control, Control::Picker) << field.name.toStdString();
  EXPECT_EQ(f[0].choices.size(), 12) << "every member, past the composer's eight; nameless ones left out";
  EXPECT_EQ(f[0].choices.first().title, "@user0");
  EXPECT_EQ(titles(f[1].choices), (QStringList{"Mods", "Crew"}));
  EXPECT_EQ(f[2].choices.size(), 14) << "a mentionable option offers members, then roles";
  EXPECT_EQ(f[2].choices.last().title, "Crew");
  EXPECT_EQ(titles(f[3].choices), (QStringList{"#general", "#random"})) << "no categories";

  // Loaded once per sheet: going back and picking again asks nothing more.
  sheet->back();
  sheet->pick(sheet->commands("greet").first());
  EXPECT_FALSE(sheet->loading());
  EXPECT_EQ(service.count("GET", "/guilds/members"), 1);

  struct Case {
    const char* name;
    QList<SlashSheetModel::Input> inputs;
    QString error;
    QJsonObject values;
  };
  auto typed = [](const char* t) { return SlashSheetModel::Input{std::nullopt, t}; };
  const QList<Case> cases = {
      {"picked entries", {{f[0].choices[3].value, {}}, {QJsonValue("13"), {}}, typed(""), typed("")}, "",
       {{"who", "user3"}, {"crew", "13"}}},
      {"typed names", {typed("@USER5"), typed("mods"), typed("crew"), typed("random")}, "",
       {{"who", "user5"}, {"crew", "12"}, {"ping", "13"}, {"where", "c2"}}},
      {"a member nobody listed", {typed(" @zed "), typed("12"), typed("zed"), typed("c9")}, "",
       {{"who", "zed"}, {"crew", "12"}, {"ping", "zed"}, {"where", "c9"}}},
      {"required member left blank", {typed("  "), typed(""), typed(""), typed("")},
       "who: " + L10n::t("required_field"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SlashSheetModel::Collected got = sheet->collect(c.inputs);
    EXPECT_EQ(got.error.value_or(QString()), c.error);
    if (c.error.isEmpty()) EXPECT_EQ(got.values, c.values);
  }
}

TEST_F(SlashSheetFieldsTest, FailedLoadsAndCommandsWithoutPickersTypeTheirValues) {
  pickAndWait("note");
  EXPECT_EQ(service.count("GET", "/guilds/members"), 0) << "nothing to pick, nothing loaded";
  ASSERT_EQ(sheet->fields().size(), 1);
  EXPECT_EQ(sheet->fields()[0].control, Control::Text);

  service.on("GET", "/guilds/members", FakeReply::error("down", 500));
  service.on("GET", "/guilds/roles", FakeReply::error("down", 500));
  sheet->back();
  pickAndWait("greet");
  for (const auto& field : sheet->fields()) {
    const bool channel = field.name == QLatin1String("where");
    EXPECT_EQ(field.control, channel ? Control::Picker : Control::Text) << field.name.toStdString();
  }
  const SlashSheetModel::Collected got =
      sheet->collect({{std::nullopt, "@zed"}, {std::nullopt, "Mods"}, {std::nullopt, ""}, {std::nullopt, "general"}});
  EXPECT_EQ(got.values, (QJsonObject{{"who", "@zed"}, {"crew", "Mods"}, {"where", "c1"}})) << "the typed text is sent";
}

TEST_F(SlashSheetFieldsTest, Shots) {
  if (!shotsWanted()) GTEST_SKIP() << "TAVRUNE_SHOTS_DIR not set";
  service.on("POST", "/interactions/autocomplete", FakeReply::json(QJsonObject{{"id", "ac1"}}));
  const QList<QSize> sizes{QSize(820, 560), QSize(1400, 900)};
  const auto sheetFor = [this](const QString& command) {
    return [this, command](QWidget* host) {
      auto* sheet = new SlashSheet(*slash, {}, host);
      sheet->pick(sheet->model().commands(command).first());
      return sheet;
    };
  };
  // The member, role, mentionable and channel fields (their lists open in windows of their own).
  expectShots(saveShots({"slash_sheet_members", sheetFor("greet"), sizes, [] { spinUntil([] { return false; }, 300); }}), 2);
  // The bot's suggestions under a field it completes.
  expectShots(saveShots({"slash_sheet_suggestions", sheetFor("find"), sizes, [this] {
                           QPointer<SlashAutocompleteModel> model;
                           for (QWidget* w : QApplication::allWidgets()) {
                             if (w->objectName() == "slashSheetField_city" && w->isVisible()) {
                               model = w->parentWidget()->findChild<SlashAutocompleteModel*>();
                             }
                           }
                           ASSERT_TRUE(model);
                           model->setText("an");
                           clock->advance(300);
                           ASSERT_TRUE(spinUntil([&] { return !model || model->interactionId() == "ac1"; }));
                           ASSERT_TRUE(model);
                           QJsonArray cities;
                           for (const char* c : {"Ankara", "Antalya", "Ankara Kalesi", "Adana", "Kahire"}) {
                             cities.append(QJsonObject{{"name", c}, {"value", c}});
                           }
                           model->take(GwEvent{"INTERACTION_AUTOCOMPLETE", {}, {},
                                               QJsonObject{{"interaction", "ac1"}, {"choices", cities}}});
                           spinUntil([] { return false; }, 200);
                         }}),
              2);
}

TEST_F(SlashSheetFieldsTest, ALoadForAnEarlierPickBuildsNoForm) {
  service.on("GET", "/guilds/members", FakeReply::held());
  sheet->pick(sheet->commands("greet").first());
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  sheet->back();
  sheet->pick(sheet->commands("note").first());
  QSignalSpy ready(sheet.get(), &SlashSheetModel::formReady);
  service.releaseHeld(FakeReply::json(QJsonObject{{"members", members(3)}}));
  ASSERT_TRUE(spinUntilAppAnswered());
  EXPECT_TRUE(ready.isEmpty());
  ASSERT_EQ(sheet->fields().size(), 1);
  EXPECT_EQ(sheet->fields()[0].name, "text");
}

namespace {

class SlashAutocompleteTest : public ChatTestEnv {
 protected:
  void SetUp() override {
    service.on("POST", "/interactions/autocomplete", [this](const RecordedRequest&) {
      return FakeReply::json(QJsonObject{{"id", QStringLiteral("ac%1").arg(++answered)}});
    });
  }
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
  EXPECT_EQ(body, (QJsonObject{{"channelId", "c1"}, {"command", "weather"}, {"option", "city"}, {"value", "abc "}}));

  QSignalSpy changed(&model, &SlashAutocompleteModel::suggestionsChanged);
  model.take(choices("other", 3));
  EXPECT_TRUE(model.suggestions().isEmpty()) << "another interaction's choices";
  model.take(choices("ac1", 14));
  ASSERT_EQ(model.suggestions().size(), 10) << "up to ten";
  EXPECT_EQ(changed.size(), 1);
  EXPECT_EQ(model.choose(0), "v0");
  EXPECT_TRUE(model.suggestions().isEmpty()) << "a chosen chip clears the suggestions";
}

TEST_F(SlashAutocompleteTest, OnlyTheLatestRequestsAnswerShows) {
  service.on("POST", "/interactions/autocomplete", FakeReply::held());
  model.setText("a");
  clock->advance(300);
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  service.on("POST", "/interactions/autocomplete", FakeReply::json(QJsonObject{{"id", "new"}}));
  model.setText("an");
  clock->advance(300);
  ASSERT_TRUE(spinUntil([&] { return model.interactionId() == "new"; }));
  service.releaseHeld(FakeReply::json(QJsonObject{{"id", "old"}}));
  ASSERT_TRUE(spinUntilAppAnswered());
  EXPECT_EQ(model.interactionId(), "new") << "the older request answered last";
  model.take(choices("old", 2));
  EXPECT_TRUE(model.suggestions().isEmpty());
  model.take(choices("new", 2));
  EXPECT_EQ(model.suggestions().size(), 2);
}

TEST(SlashPickerValueTest, TypedTextNamesAnEntryOrStandsForItself) {
  slash::SlashRowSources sources;
  sources.members = {"bob", "Cem"};
  sources.roles = {{"12", "Mods"}};
  sources.channels = {{"c1", "general"}};
  struct Case {
    int type;
    const char* typed;
    std::optional<QJsonValue> value;
  };
  const QList<Case> cases = {
      {6, "@bob", QJsonValue("bob")},   {6, "CEM", QJsonValue("Cem")},  {6, "@ann", QJsonValue("ann")},
      {6, "   ", std::nullopt},         {7, "#general", QJsonValue("c1")}, {7, "GENERAL", QJsonValue("c1")},
      {8, "mods", QJsonValue("12")},    {8, "12", QJsonValue("12")},   {8, "Admins", QJsonValue("Admins")},
      {9, "@Mods", QJsonValue("Mods")}, {9, "mods", QJsonValue("12")}, {6, "@", QJsonValue("@")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.typed);
    EXPECT_EQ(slash::pickerValue(slash::pickerEntries(c.type, sources), c.type, c.typed), c.value);
  }
  EXPECT_TRUE(slash::pickerEntries(3, sources).isEmpty());
}
