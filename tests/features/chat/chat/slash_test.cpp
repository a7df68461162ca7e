#include "chat_page_test_env.h"

#include "core/app_kernel/l10n.h"
#include "core/chat_source/dm_chat_source.h"
#include "features/chat/chat/domain/slash/slash_rules.h"
#include "features/chat/chat/presentation/controllers/chat_composer_model.h"
#include "features/chat/chat/presentation/controllers/slash_controller.h"

#include <QSignalSpy>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

SlashCommand cmd(const QString& name, const QString& description = {}, int type = 1, QList<QJsonObject> options = {}) {
  SlashCommand c;
  c.name = name;
  c.description = description;
  c.type = type;
  c.bot = "bot";
  c.options = options;
  return c;
}

QStringList namesOf(const QList<SlashCommand>& list) {
  QStringList out;
  for (const SlashCommand& c : list) out << c.name;
  return out;
}

QStringList titlesOf(const QList<SlashPickerItem>& rows) {
  QStringList out;
  for (const SlashPickerItem& r : rows) out << r.title;
  return out;
}

}  // namespace

TEST(SlashRules, QueryOfTheWholeText) {
  struct Case {
    const char* text;
    std::optional<QString> query;
  };
  for (const Case& c : {Case{"/", ""}, Case{"/Ban", "ban"}, Case{"/ban x", std::nullopt}, Case{"/a_b-c9", "a_b-c9"},
                        Case{"x/ban", std::nullopt}, Case{"/ban\n", std::nullopt}, Case{"/ş", std::nullopt}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(slash::slashQueryOf(QString::fromUtf8(c.text)), c.query);
  }
}

TEST(SlashRules, RankingByNameThenDescription) {
  const QList<SlashCommand> commands{cmd("zap", "ban a user"), cmd("unban"), cmd("ban"), cmd("bank"), cmd("app", "", 3),
                                     cmd("abacus")};
  EXPECT_EQ(namesOf(slash::filterSlashCommands(commands, "")), (QStringList{"abacus", "ban", "bank", "unban", "zap"}));
  EXPECT_EQ(namesOf(slash::filterSlashCommands(commands, "ba")), (QStringList{"ban", "bank", "abacus", "unban", "zap"}));
  EXPECT_TRUE(slash::filterSlashCommands(commands, "app").isEmpty());
  QList<SlashCommand> many;
  for (int i = 0; i < 12; ++i) many << cmd(QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0')));
  const QList<SlashPickerItem> rows = slash::commandRows(many, "");
  ASSERT_EQ(rows.size(), 10);
  EXPECT_EQ(rows[0].title, "/c00");
  EXPECT_EQ(rows[0].trailing, "@bot");
}

TEST(SlashRules, OptionTypesAndTypedValues) {
  struct Case {
    QJsonValue type;
    const char* text;
    QJsonValue value;  // undefined: invalid
  };
  const QList<Case> cases{
      {"integer", "12", 12},      {"int", " 12.5 ", "12.5"},             {4, " -3 ", -3},
      {"bool", "TRUE", true},     {"boolean", "False", false},           {5, "yes", QJsonValue::Undefined},
      {"number", "12.5", 12.5},   {10, "7", 7},                           {"number", " x ", "x"},
      {"string", "  hi ", "hi"},  {"weird", "t", "t"},                    {99, "t", "t"},
      {"user", "   ", QJsonValue::Undefined},
      {4, "9007199254740993", QJsonValue(qint64(9007199254740993LL))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<QJsonValue> v = slash::coerceSlashValue(slash::slashOptionType(c.type), c.text);
    if (c.value.isUndefined()) {
      EXPECT_FALSE(v.has_value());
    } else {
      ASSERT_TRUE(v.has_value());
      EXPECT_EQ(*v, c.value);
    }
  }
}

TEST(SlashRules, OptionRows) {
  slash::SlashRowSources sources;
  sources.members = {"mia", "bob"};
  sources.authors = {"bob", "cem", ""};
  sources.channels = {{"1", "general"}, {"2", "random"}};
  sources.roles = {{"r1", "Admin"}, {"r2", "mod"}};
  sources.autocompleteChoices = {QJsonObject{{"name", "Zed"}, {"value", "z"}}};
  struct Case {
    const char* name;
    QJsonObject option;
    const char* typed;
    QStringList titles;
  };
  const QList<Case> cases{
      {"bool all", {{"name", "b"}, {"type", "bool"}}, "", {"true", "false"}},
      {"bool f", {{"name", "b"}, {"type", "bool"}}, "f", {"false"}},
      {"bool TRUE", {{"name", "b"}, {"type", 5}}, "TRUE", {"true"}},
      {"users", {{"name", "u"}, {"type", "user"}}, "", {"@mia", "@bob", "@cem"}},
      {"users filtered", {{"name", "u"}, {"type", 6}}, "B", {"@bob"}},
      {"channels", {{"name", "c"}, {"type", "channel"}}, "ran", {"#random"}},
      {"roles", {{"name", "r"}, {"type", "role"}}, "ad", {"Admin"}},
      {"choices", {{"name", "x"}, {"choices", QJsonArray{QJsonObject{{"name", "One"}, {"value", 1}}, QJsonObject{{"value", "two"}}, 3}}},
       "", {"One", "two"}},
      {"choices by value", {{"name", "x"}, {"choices", QJsonArray{QJsonObject{{"name", "One"}, {"value", 1}}, QJsonObject{{"value", "two"}}}}},
       "tw", {"two"}},
      {"autocomplete unfiltered", {{"name", "a"}, {"autocomplete", true}}, "q", {"Zed"}},
      {"string", {{"name", "s"}, {"type", "string"}}, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(titlesOf(slash::optionRows(c.option, c.typed, sources)), c.titles);
  }
  slash::SlashRowSources crowd;
  for (int i = 0; i < 12; ++i) crowd.members << QStringLiteral("m%1").arg(i);
  EXPECT_EQ(slash::optionRows(QJsonObject{{"type", "user"}}, "", crowd).size(), 8);
}

TEST(SlashRules, SessionCommitBackAndRequired) {
  SlashSession s(cmd("ban", "", 1,
                     {QJsonObject{{"name", "who"}, {"required", true}}, QJsonObject{{"name", 5}},
                      QJsonObject{{"name", "why"}}}));
  ASSERT_EQ(s.options().size(), 2);  // a non-text name is left out
  EXPECT_FALSE(s.back());
  EXPECT_FALSE(s.requiredFilled());
  s.commit(QJsonValue("bob"));
  s.commit(std::nullopt);
  EXPECT_FALSE(s.current().has_value());
  EXPECT_TRUE(s.requiredFilled());
  EXPECT_EQ(s.valuesObject(), (QJsonObject{{"who", "bob"}}));
  EXPECT_TRUE(s.back());
  EXPECT_TRUE(s.back());
  EXPECT_TRUE(s.values().isEmpty());
}

namespace {

class SlashControllerTest : public ChatPageEnv {
 protected:
  void SetUp() override {
    service.on("GET", "/presence/typing/list", FakeReply::json(QJsonObject{{"typing", QJsonArray{}}}));
    service.on("POST", "/channels/read", FakeReply::json(QJsonObject{}));
    serveNewest(chatRange(1, 1));
    const QJsonArray commands{
        QJsonObject{{"name", "ban"}, {"description", "remove"}, {"bot", "mod"},
                    {"options", QJsonArray{QJsonObject{{"name", "count"}, {"type", "integer"}, {"required", true}},
                                           QJsonObject{{"name", "why"}, {"type", "string"}}}}},
        QJsonObject{{"name", "ping"}, {"bot", "mod"}},
        QJsonObject{{"name", "Report"}, {"type", 3}},
        QJsonObject{{"name", "pick"}, {"options", QJsonArray{QJsonObject{{"name", "item"}, {"autocomplete", true}}}}},
    };
    service.on("GET", "/interactions/commands/list", FakeReply::json(QJsonObject{{"commands", commands}}));
    page = makeModel();
    loadNow(*page);
    composer = std::make_unique<ChatComposerModel>(*page);
    slash = std::make_unique<SlashController>(*page, *composer);
    composer->setSlashHooks([this] { return slash->active(); }, [this] { return slash->handOver(); });
    await(slash->loadChannelCommands());
  }

  void type(const QString& text) { composer->userEdited(text, -1, -1); }

  std::unique_ptr<ChatPageModel> page;
  std::unique_ptr<ChatComposerModel> composer;
  std::unique_ptr<SlashController> slash;
};

}  // namespace

TEST_F(SlashControllerTest, CommandListsKeepTypesApartAndRefreshAfterSixtySeconds) {
  EXPECT_EQ(namesOf(slash->slashCommands()), (QStringList{"ban", "ping", "pick"}));
  EXPECT_EQ(namesOf(slash->messageApps()), QStringList{"Report"});
  EXPECT_EQ(service.last("GET", "/interactions/commands/list")->query.queryItemValue("channel"), "c1");
  type("/");
  EXPECT_EQ(titlesOf(slash->items()), (QStringList{"/ban", "/pick", "/ping"}));
  EXPECT_EQ(service.count("GET", "/interactions/commands/list"), 1);
  clock->advance(60'000);
  type("/p");
  EXPECT_TRUE(spinUntil([&] { return service.count("GET", "/interactions/commands/list") == 2; }));
  EXPECT_EQ(titlesOf(slash->items()), (QStringList{"/pick", "/ping"}));
  type("/p x");
  EXPECT_TRUE(slash->items().isEmpty());
}

TEST_F(SlashControllerTest, FillingOptionsWithErrorsSkipsAndSubmission) {
  service.on("POST", "/interactions/invoke", FakeReply::json(QJsonObject{{"id", "i9"}}));
  QSignalSpy started(slash.get(), &SlashController::interactionStarted);
  QSignalSpy running(slash.get(), &SlashController::running);
  type("/ba");
  ASSERT_EQ(slash->items().size(), 1);
  slash->commitItem(slash->items()[0]);
  ASSERT_TRUE(slash->active());
  EXPECT_EQ(slash->composerHint(), "count");
  slash->enter();  // empty and required
  EXPECT_EQ(slash->error(), "count: " + L10n::t("required_field"));
  // A whole number goes as one, anything else as the text typed.
  type("12.5");
  slash->enter();
  EXPECT_FALSE(slash->error().has_value());
  EXPECT_EQ(composer->text(), "");
  EXPECT_EQ(slash->composerHint(), "why (" + L10n::t("optional_w") + " · " + L10n::t("enter_to_skip") + ")");
  slash->enter();  // optional: skipped
  EXPECT_EQ(slash->composerHint(), "Enter · " + L10n::t("run_command"));
  slash->enter();
  EXPECT_FALSE(slash->active());
  ASSERT_TRUE(spinUntil([&] { return started.count() == 1; }));
  EXPECT_EQ(started[0][0].toString(), "i9");
  EXPECT_EQ(started[0][1].toString(), "/ban");
  ASSERT_EQ(running.count(), 1);
  EXPECT_EQ(running[0][0].toString(), "/ban — " + L10n::t("running_cmd"));
  EXPECT_EQ(service.last("POST", "/interactions/invoke")->jsonObject(),
            (QJsonObject{{"channelId", "c1"}, {"command", "ban"}, {"options", QJsonObject{{"count", "12.5"}}}}));
}

TEST_F(SlashControllerTest, BackspaceAtTheFirstOptionLeavesWithTheCommandName) {
  type("/ban");
  slash->commitItem(slash->items()[0]);
  slash->back();
  EXPECT_FALSE(slash->active());
  EXPECT_EQ(composer->text(), "/ban");
  EXPECT_EQ(titlesOf(slash->items()), QStringList{"/ban"});
}

TEST_F(SlashControllerTest, RefusedInvocationShowsTheMappedError) {
  struct Case {
    const char* name;
    FakeReply reply;
    QString text;
  };
  const QList<Case> cases{
      {"no permission", FakeReply::json(QJsonObject{{"error", " No Permission "}}, 403), L10n::t("no_perm")},
      {"other", FakeReply::json(QJsonObject{{"error", "whatever"}}, 400), L10n::t("an_error")},
      {"200 without id", FakeReply::json(QJsonObject{}), L10n::t("an_error")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.on("POST", "/interactions/invoke", c.reply);
    QSignalSpy failed(slash.get(), &SlashController::failed);
    type("/ping");
    slash->commitItem(slash->items()[0]);
    slash->enter();  // no options: runs at once
    ASSERT_TRUE(spinUntil([&] { return failed.count() == 1; }));
    EXPECT_EQ(failed[0][0].toString(), c.text);
  }
}

TEST_F(SlashControllerTest, AutocompleteTakesOnlyTheLatestInteraction) {
  service.on("POST", "/interactions/autocomplete", FakeReply::json(QJsonObject{{"id", "ac1"}}));
  type("/pick");
  slash->commitItem(slash->items()[0]);
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/interactions/autocomplete") == 1; }));
  EXPECT_EQ(service.last("POST", "/interactions/autocomplete")->jsonObject().value("value").toString(), "");
  QCoreApplication::processEvents();
  type("ab");
  type("abc");
  clock->advance(299);
  EXPECT_EQ(service.count("POST", "/interactions/autocomplete"), 1);
  service.on("POST", "/interactions/autocomplete", FakeReply::json(QJsonObject{{"id", "ac2"}}));
  clock->advance(1);
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/interactions/autocomplete") == 2; }));
  EXPECT_EQ(service.last("POST", "/interactions/autocomplete")->jsonObject().value("value").toString(), "abc");
  const GwEvent fresh = event("INTERACTION_AUTOCOMPLETE", "", {{"interaction", "ac2"}, {"choices", QJsonArray{QJsonObject{{"name", "New"}, {"value", "n"}}}}});
  // Taken once the second reply has named its interaction.
  ASSERT_TRUE(spinUntil([&] {
    page->handleEvent(fresh);
    return !slash->items().isEmpty();
  }));
  EXPECT_EQ(titlesOf(slash->items()), QStringList{"New"});
  page->handleEvent(event("INTERACTION_AUTOCOMPLETE", "", {{"interaction", "ac1"}, {"choices", QJsonArray{QJsonObject{{"name", "old"}}}}}));
  EXPECT_EQ(titlesOf(slash->items()), QStringList{"New"});
}

TEST_F(SlashControllerTest, MessageAppsNeedASentMessage) {
  service.on("POST", "/interactions/invoke", FakeReply::json(QJsonObject{{"id", "i1"}}));
  await(slash->runMessageApp("Report", 0));
  EXPECT_EQ(service.count("POST", "/interactions/invoke"), 0);
  QSignalSpy started(slash.get(), &SlashController::interactionStarted);
  await(slash->runMessageApp("Report", 9007199254740993LL));
  ASSERT_EQ(started.count(), 1);
  EXPECT_EQ(service.last("POST", "/interactions/invoke")->jsonObject().value("targetMessageId").toInteger(), 9007199254740993LL);
}

TEST_F(SlashControllerTest, DirectConversationsNeverEnterSlashMode) {
  service.on("GET", "/dm/history", FakeReply::json(QJsonObject{{"messages", chatRange(1, 1)}}));
  service.on("POST", "/dm/read", FakeReply::json(QJsonObject{}));
  auto dm = makeModel(std::make_shared<DmChatSource>("bob", "amy"));
  ChatComposerModel dmComposer(*dm);
  SlashController dmSlash(*dm, dmComposer);
  dmComposer.setSlashHooks([&] { return dmSlash.active(); }, [&] { return dmSlash.handOver(); });
  dmComposer.userEdited("/", -1, -1);
  EXPECT_TRUE(dmSlash.items().isEmpty());
  await(dmSlash.loadChannelCommands());
  EXPECT_EQ(service.count("GET", "/interactions/commands/list"), 1);
}
