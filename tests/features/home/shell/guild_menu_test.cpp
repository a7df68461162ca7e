/*
 * Tests the guild menu from its plain rules up to its sheets and prompts. The rule tests call
 * functions that pick the rows, edit the folder map and word the search results. The
 * GuildMenuActionsTest cases run an action against canned replies, wait for the guild list reload
 * that follows many of them, and then read the recorded requests, snacks and navigations. The view
 * tests build the sheets without a shell and click their buttons, with the answer arriving in a
 * shared optional. L10n and AppSettings hold state outside the fixture, so tests that depend on a
 * language set it first.
 */
#include "features/home/shell/domain/guild_menu.h"
#include "features/home/shell/domain/server_search.h"
#include "features/home/shell/home_shell_env.h"
#include "features/home/shell/presentation/controllers/guild_menu_actions.h"
#include "features/home/shell/presentation/pages/guild_menu_dialogs.h"

#include "core/app_kernel/l10n.h"
#include "core/app_kernel/server_error_text.h"

#include "shared/dialogs/text_prompt.h"
#include "shared/view_shots.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Only the role varies; id and name stay fixed so that rows from different roles can be compared
// directly.
Guild guildWithRole(const char* role) {
  GuildFields f;
  f.id = QStringLiteral("g1");
  f.name = QStringLiteral("Guild g1");
  f.myRole = QString::fromLatin1(role);
  return Guild(f);
}

// Keeps the order of the rows, so a comparison with the result also checks their position in the
// menu.
QStringList rowValues(const QList<GuildMenuRow>& rows) {
  QStringList out;
  for (const GuildMenuRow& r : rows) out << r.value;
  return out;
}

// The guild menu's actions over the stand-in service, on a started frame.
class GuildMenuActionsTest : public HomeShellEnv {
 protected:
  GuildMenuActionsTest() {
    // The list reply has to be in place before open() starts the shell.
    service.on("GET", "/guilds", FakeReply::json(QJsonArray{guildJson("g1", {}, "member")}));
    open();
    actions = std::make_unique<GuildMenuActions>(*shell, container.get());
    QObject::connect(actions.get(), &GuildMenuActions::snackRequested, [this](const QString& t) { menuSnacks << t; });
    QObject::connect(actions.get(), &GuildMenuActions::navigateRequested,
                     [this](const QString& to) { menuNavigations << to; });
    // Comes last so that the requests made while opening are forgotten. Later counts then cover
    // only what an action caused, and a count of 0 for the guild list is meaningful.
    service.clearLog();
  }
  // The actions were built on the shell and the container from the base fixture, so they are
  // released while both still exist.
  ~GuildMenuActionsTest() override { actions.reset(); }

  // Runs one action and lets the reload that follows it arrive.
  void run(QCoro::Task<>&& task) {
    await(std::move(task));
    // Awaiting the task alone is not enough, as the reload may still be under way when the action
    // returns.
    settle();
  }

  std::unique_ptr<GuildMenuActions> actions;
  QStringList menuSnacks, menuNavigations;
};

}  // namespace

TEST(GuildMenuRows, RolesAndFolderDecideTheRows) {
  struct Case {
    const char* role;
    const char* folder;
    QStringList expected;
  };
  // Two choices are independent: "unfolder" appears only when the guild is in a folder, and the
  // last row is "delete" for the owner but "leave" for the others, admins included.
  const QList<Case> cases{
      {"owner", "", {"notif", "read", "folder", "delete"}},
      {"admin", "", {"notif", "read", "folder", "leave"}},
      {"member", "", {"notif", "read", "folder", "leave"}},
      {"member", "Games", {"notif", "read", "folder", "unfolder", "leave"}},
      {"owner", "Games", {"notif", "read", "folder", "unfolder", "delete"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rowValues(guildMenuRows(guildWithRole(c.role), QString::fromLatin1(c.folder), "all")), c.expected)
        << c.role << " / " << c.folder;
  }
  // The third argument is the notification level; "mentions" must come back as the subtitle of the
  // first row.
  const QList<GuildMenuRow> rows = guildMenuRows(guildWithRole("member"), {}, "mentions");
  EXPECT_EQ(rows.first().subtitleKey, "notif_level_mentions");
  EXPECT_TRUE(rows.last().danger);
  EXPECT_EQ(rows.last().textKey, "leave_srv");
}

TEST(GuildMenuRows, FolderAnswerMovesOrRemovesTheGuild) {
  OrderedMap<QString> folders;
  folders.insert("g2", "Other");
  // The return value says whether the map changed. "  Games " is stored as "Games", so giving
  // "Games" next returns false, and setFolder can use that to skip a needless request.
  EXPECT_TRUE(applyGuildFolder(folders, "g1", "  Games "));
  EXPECT_EQ(folders.value("g1", QString()), "Games");
  EXPECT_FALSE(applyGuildFolder(folders, "g1", "Games"));
  // Blanks take the guild out of its folder, the same as "rm_folder".
  EXPECT_TRUE(applyGuildFolder(folders, "g1", "   "));
  EXPECT_FALSE(folders.contains("g1"));
  // g1 is already out of the map, so taking it out again counts as no change. The entry for g2 has
  // to survive all these edits.
  EXPECT_FALSE(applyGuildFolder(folders, "g1", ""));
  EXPECT_EQ(folders.keys(), QStringList({"g2"}));
}

TEST(GuildMenuRows, TemplatesEndWithTheEmptyOne) {
  const QList<GuildTemplate>& t = guildTemplates();
  ASSERT_EQ(t.size(), 4);
  EXPECT_EQ(t[0].value, "community");
  EXPECT_EQ(t[1].value, "gaming");
  EXPECT_EQ(t[2].value, "friends");
  // An empty value stands for no template. It is what makes create leave the template out of its
  // request.
  EXPECT_TRUE(t[3].value.isEmpty());
  EXPECT_EQ(t[3].titleKey, "srv_tmpl_empty");
}

TEST(ServerSearchText, HeaderAndHitTitle) {
  // The expected texts are compared with translated words, so the language is fixed before either
  // side is built.
  L10n::setLang("en");
  EXPECT_EQ(searchResultsHeader("oyun", 0), QStringLiteral("🔍 \"oyun\" — 0 ") + L10n::t("results_word"));
  EXPECT_EQ(searchHitTitle(QJsonObject{{"username", "ayse"}, {"channelName", "genel"}}), "ayse • #genel");
  // A hit without a channel keeps the separator and an empty name.
  EXPECT_EQ(searchHitTitle(QJsonObject{{"username", "ayse"}, {"channelName", QJsonValue::Null}}), "ayse • #");
}

TEST_F(GuildMenuActionsTest, JoinSendsTheTrimmedCodeAndReloads) {
  service.on("POST", "/guilds/join", FakeReply::json(QJsonObject{{"id", "g9"}}));
  run(actions->join("  AbC123 "));
  ASSERT_EQ(service.count("POST", "/guilds/join"), 1);
  EXPECT_EQ(service.last("POST", "/guilds/join")->jsonObject().value("inviteCode").toString(), "AbC123");
  // At least one reload is required; the exact number is left open, so an additional refresh does
  // not break the test.
  EXPECT_GE(service.count("GET", "/guilds"), 1);
  EXPECT_TRUE(menuSnacks.isEmpty());
}

TEST_F(GuildMenuActionsTest, RefusedJoinShowsTheInviteErrorAndStillReloads) {
  service.on("POST", "/guilds/join", FakeReply::error("no such invite here", 404));
  run(actions->join("nope"));
  // The server's sentence has no text of its own in tServerError, so the fallback key decides. The
  // next line pins that down: without it, both sides could change together unnoticed.
  EXPECT_EQ(menuSnacks, QStringList({tServerError("no such invite here", "bad_invite")}));
  EXPECT_EQ(menuSnacks.first(), L10n::t("bad_invite"));
  EXPECT_GE(service.count("GET", "/guilds"), 1);
}

// Blank input ends before anything is sent, and the reload that follows a refused join is skipped
// as well.
TEST_F(GuildMenuActionsTest, BlankCodeOrNameSendsNothing) {
  run(actions->join("   "));
  run(actions->create("  ", "gaming"));
  EXPECT_EQ(service.count("POST", "/guilds/join"), 0);
  EXPECT_EQ(service.count("POST", "/guilds/create"), 0);
  EXPECT_EQ(service.count("GET", "/guilds"), 0);
}

TEST_F(GuildMenuActionsTest, CreateSendsTheTemplateOnlyWhenChosen) {
  service.on("POST", "/guilds/create", FakeReply::json(QJsonObject{{"id", "g2"}}));
  run(actions->create("Mine", ""));
  run(actions->create("Games", "gaming"));
  const QList<RecordedRequest> sent = service.requestsTo("POST", "/guilds/create");
  ASSERT_EQ(sent.size(), 2);
  EXPECT_EQ(sent[0].jsonObject().value("name").toString(), "Mine");
  // The key must be absent, not present with an empty string, when no template was chosen.
  EXPECT_FALSE(sent[0].jsonObject().contains("template"));
  EXPECT_EQ(sent[1].jsonObject().value("template").toString(), "gaming");
  EXPECT_TRUE(menuSnacks.isEmpty());
}

// Creating has a different fallback from joining: an unknown server error gives error_occurred
// here, not bad_invite.
TEST_F(GuildMenuActionsTest, FailedCreateShowsTheGeneralErrorAndReloads) {
  service.on("POST", "/guilds/create", FakeReply::error("something odd", 500));
  run(actions->create("Mine", "friends"));
  EXPECT_EQ(menuSnacks, QStringList({L10n::t("error_occurred")}));
  EXPECT_GE(service.count("GET", "/guilds"), 1);
}

TEST_F(GuildMenuActionsTest, LeaveAndDeleteGoHomeThenReload) {
  service.on("POST", "/guilds/leave", FakeReply::json(QJsonObject{{"ok", true}}));
  service.on("POST", "/guilds/delete", FakeReply::json(QJsonObject{{"ok", true}}));
  // The flag picks the route: false posts to leave, true posts to delete. Each run goes to "/" and
  // reloads, hence two navigations and at least two list requests.
  run(actions->leaveOrDelete("g1", false));
  EXPECT_EQ(service.count("POST", "/guilds/leave"), 1);
  run(actions->leaveOrDelete("g1", true));
  EXPECT_EQ(service.count("POST", "/guilds/delete"), 1);
  EXPECT_EQ(menuNavigations, QStringList({"/", "/"}));
  EXPECT_GE(service.count("GET", "/guilds"), 2);
}

TEST_F(GuildMenuActionsTest, RefusedLeaveStaysAndSaysSo) {
  service.on("POST", "/guilds/leave", FakeReply::error("not allowed", 403));
  run(actions->leaveOrDelete("g1", false));
  // Navigation depends on the server's consent. After a refusal the user stays where they are, yet
  // the list is still reloaded.
  EXPECT_TRUE(menuNavigations.isEmpty());
  EXPECT_EQ(menuSnacks, QStringList({L10n::t("error_short")}));
  EXPECT_GE(service.count("GET", "/guilds"), 1);
}

TEST_F(GuildMenuActionsTest, MarkReadPostsThenReloads) {
  service.on("POST", "/guilds/read", FakeReply::json(QJsonObject{{"ok", true}}));
  run(actions->markRead("g1"));
  EXPECT_EQ(service.count("POST", "/guilds/read"), 1);
  EXPECT_GE(service.count("GET", "/guilds"), 1);
}

TEST_F(GuildMenuActionsTest, FolderEditsPersistAndSendTheMap) {
  actions->setFolder("g1", " Games ");
  // setFolder is not awaited, so the request it starts needs this pause before it can be counted.
  settle();
  ASSERT_EQ(service.count("POST", "/guilds/folders"), 1);
  // The shape changes on the way out: the settings map each guild to its folder name, while the
  // server receives a list of folders, each with its guilds. So g1 → Games becomes one entry named
  // "Games" holding ["g1"].
  EXPECT_EQ(service.last("POST", "/guilds/folders")->jsonObject(),
            (QJsonObject{{"folders", QJsonArray{QJsonObject{{"name", "Games"}, {"guilds", QJsonArray{"g1"}}}}}}));
  EXPECT_EQ(AppSettings::serverFolder.value("g1", QString()), "Games");
  // The same name again changes nothing and sends nothing.
  actions->setFolder("g1", "Games");
  settle();
  EXPECT_EQ(service.count("POST", "/guilds/folders"), 1);
  actions->setFolder("g1", "  ");
  settle();
  // Leaving the folder is a change as well, so it is sent too: the count goes from 1 to 2.
  EXPECT_EQ(service.count("POST", "/guilds/folders"), 2);
  EXPECT_FALSE(AppSettings::serverFolder.contains("g1"));
}

TEST_F(GuildMenuActionsTest, SearchSendsGuildAndQueryAndReadsTheHits) {
  service.on("GET", "/messages/search",
             FakeReply::json(QJsonObject{{"messages", QJsonArray{QJsonObject{{"username", "ayse"}, {"text", "a&b"}}}}}));
  // Holds both "&" and "=" plus an inner space. Only the outer blanks may be trimmed; unescaped,
  // the query would be cut at "a" and a stray item "b" would appear.
  const auto hits = await(actions->search("g1", "  a&b=c d "));
  ASSERT_TRUE(hits.has_value());
  ASSERT_EQ(hits->size(), 1);
  EXPECT_EQ(hits->first().value("username").toString(), "ayse");
  const auto sent = service.last("GET", "/messages/search");
  ASSERT_TRUE(sent.has_value());
  EXPECT_EQ(sent->query.queryItemValue("guild", QUrl::FullyDecoded), "g1");
  // The query survives the characters that delimit query items.
  EXPECT_EQ(sent->query.queryItemValue("q", QUrl::FullyDecoded), "a&b=c d");
}

TEST_F(GuildMenuActionsTest, SearchFailureAndBlankQuery) {
  service.on("GET", "/messages/search", FakeReply::error("down", 500));
  // A failed search gives no value, which differs from an empty list of hits. A caller can thus
  // tell an error from a search that found nothing.
  EXPECT_FALSE(await(actions->search("g1", "x")).has_value());
  EXPECT_EQ(service.count("GET", "/messages/search"), 1);
  EXPECT_FALSE(await(actions->search("g1", "   ")).has_value());
  // Still 1: the blank query gave up before it reached the service.
  EXPECT_EQ(service.count("GET", "/messages/search"), 1);
}

TEST(GuildMenuViews, TheSheetsShowTheirRowsAndAnswerTheTappedOne) {
  // The optional stays empty until a row is tapped. Sharing it lets the test read the answer that
  // the sheet's buttons write.
  auto choice = std::make_shared<std::optional<QString>>();
  std::unique_ptr<QWidget> sheet(buildGuildMenuSheet(guildWithRole("owner"), guildMenuRows(guildWithRole("owner"), {}, "all"), choice));
  EXPECT_NE(sheet->findChild<QPushButton*>("guild_menu_delete"), nullptr);
  EXPECT_EQ(sheet->findChild<QPushButton*>("guild_menu_leave"), nullptr);
  sheet->findChild<QPushButton*>("guild_menu_read")->click();
  ASSERT_TRUE(choice->has_value());
  EXPECT_EQ(**choice, "read");
  // Only the first tap counts.
  sheet->findChild<QPushButton*>("guild_menu_folder")->click();
  EXPECT_EQ(**choice, "read");

  auto picked = std::make_shared<std::optional<QString>>();
  std::unique_ptr<QWidget> templates(buildTemplateSheet(picked));
  templates->findChild<QPushButton*>("template_empty")->click();
  ASSERT_TRUE(picked->has_value());
  // The empty template answers with a value that is an empty string. It must not be confused with
  // no value, which means that nothing was picked.
  EXPECT_TRUE((*picked)->isEmpty());
}

TEST(GuildMenuViews, SearchSheetWithoutHitsSaysSo) {
  L10n::setLang("en");
  std::unique_ptr<QWidget> sheet(buildSearchResultsSheet("oyun", {}));
  EXPECT_EQ(sheet->findChild<QLabel*>("search_results_header")->text(), searchResultsHeader("oyun", 0));
  EXPECT_NE(sheet->findChild<QLabel*>("search_no_results"), nullptr);
  EXPECT_TRUE(sheet->findChildren<QWidget*>("search_hit").isEmpty());
  // The counterpart with two hits: one "search_hit" widget for each, and the no-results label is
  // gone.
  std::unique_ptr<QWidget> two(buildSearchResultsSheet(
      "a", {QJsonObject{{"username", "x"}, {"text", "a"}}, QJsonObject{{"username", "y"}, {"text", "ab"}}}));
  EXPECT_EQ(two->findChildren<QWidget*>("search_hit").size(), 2);
  EXPECT_EQ(two->findChild<QLabel*>("search_no_results"), nullptr);
}

TEST(GuildMenuViews, PromptAnswersTheTrimmedTextOrNothing) {
  QWidget host;
  host.resize(400, 300);
  host.show();
  // The outer optional tells whether the prompt has finished, the inner one whether it gave a
  // text. A cancelled prompt therefore ends as a set outer value with an empty inner one.
  std::optional<std::optional<QString>> answer;
  // The coroutine uses the captures of this lambda after it has been suspended, so the lambda is
  // kept in a named variable that outlives both awaits.
  auto ask = [&]() -> QCoro::Task<> {
    answer = co_await promptText(&host, "t", "l");
  };
  // Typed with blanks around it, then accepted.
  QTimer::singleShot(0, [&] {
    auto* dialog = host.findChild<QDialog*>("text_prompt");
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>("text_prompt_field")->setText("  AbC ");
    dialog->findChild<QPushButton*>("text_prompt_ok")->click();
  });
  await(ask());
  ASSERT_TRUE(answer.has_value());
  // Here value_or applies to the inner optional, so "none" would appear if accepting had given no
  // text.
  EXPECT_EQ(answer->value_or("none"), "AbC");
  // Cleared so that the second round cannot pass on the answer left by the first.
  answer.reset();
  QTimer::singleShot(0, [&] { host.findChild<QDialog*>("text_prompt")->findChild<QPushButton*>("text_prompt_cancel")->click(); });
  await(ask());
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(answer->has_value());
}

TEST(GuildMenuViews, Shots) {
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  const QList<QJsonObject> hits{
      QJsonObject{{"username", "ayse"}, {"channelName", "genel"}, {"text", "Bu akşam oyun var mı?"}},
      QJsonObject{{"username", "mehmet"}, {"channelName", "genel"}, {"text", "Oyun gecesi saat 21:00'de"}}};
  // The sheet builders return widgets without a parent. Setting the host as parent places the
  // sheet inside it and hands over ownership; the filled background keeps the sheet from being
  // drawn transparent over the host.
  auto place = [](QWidget* view, QWidget* host) {
    view->setParent(host);
    view->setAutoFillBackground(true);
    return view;
  };
  const QList<QSize> sizes{QSize(640, 420)};
  ShotSpec menu{"guild_menu_sheet", [&](QWidget* host) {
                  // The row list is built for a member in a folder, so the picture includes the
                  // "unfolder" row. Nothing is tapped, so the answer goes into an optional that no
                  // one reads.
                  return place(buildGuildMenuSheet(guildWithRole("member"), guildMenuRows(guildWithRole("member"), "Games", "mentions"),
                                                   std::make_shared<std::optional<QString>>()),
                               host);
                }, sizes, {}};
  expectShots(saveShots(menu));
  ShotSpec templates{"template_sheet", [&](QWidget* host) {
                       return place(buildTemplateSheet(std::make_shared<std::optional<QString>>()), host);
                     }, sizes, {}};
  expectShots(saveShots(templates));
  ShotSpec results{"search_results_sheet", [&](QWidget* host) { return place(buildSearchResultsSheet("oyun", hits), host); },
                   sizes, {}};
  expectShots(saveShots(results));
  // The dialog builders take the host directly, so they do not go through place, and no sizes are
  // listed for them.
  ShotSpec add{"add_server_dialog", [](QWidget* host) { return buildAddServerDialog(host); }, {}, {}};
  expectShots(saveShots(add));
  ShotSpec prompt{"join_prompt", [](QWidget* host) {
                    return buildTextPrompt(host, L10n::t("join_inv"), L10n::t("invite_code_l"), {}, "ok");
                  }, {}, {}};
  expectShots(saveShots(prompt));
}
