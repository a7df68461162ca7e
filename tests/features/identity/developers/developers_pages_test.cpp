/*
 * Drives the developer and assistant pages over a fake service: a test shows a page, clicks or
 * calls one of its actions, spins the event loop until the expected state appears, and then checks
 * the widgets and the requests that were sent. FakeReply::held keeps a request open so that the
 * page can be examined in the middle of it, and releaseHeld answers it. Widgets are found by
 * object name, so renaming one breaks its test. The first few tests check plain rules and the
 * permission rows without a service.
 */
#include "features/account/assistant/domain/ai_workbench_rules.h"
#include "features/account/assistant/presentation/ai_page.h"
#include "features/identity/developers/presentation/pages/bots/developer_portal_page.h"
#include "features/identity/developers/domain/rules/bot_rules.h"
#include "features/identity/developers/presentation/pages/bots/app_detail_page.h"
#include "features/identity/developers/presentation/pages/bots/bot_directory_page.h"
#include "features/identity/developers/presentation/pages/bots/bot_permission_rows.h"
#include "features/identity/developers/presentation/pages/bots/guild_bots_page.h"

#include "core/server/server_config.h"
#include "features/identity/developers/presentation/pages/bots/bot_avatar.h"
#include "features/identity/developers/presentation/pages/bots/bot_dialogs.h"
#include "features/chat/messages/presentation/views/bot_interaction_dialogs.h"
#include "features/community/guilds/guilds_providers.h"
#include "features/community/guilds/presentation/controllers/guilds_controller.h"
#include "core/app_kernel/l10n.h"
#include "features/community/channels/guild_admin_test_env.h"
#include "support/image_bytes.h"
#include "support/user_click.h"
#include "shared/a11y/focus_flow.h"
#include "shared/theme/theme.h"
#include "shared/views/outside_link_probe.h"
#include "shared/widgets/settings_sidebar.h"
#include "shared/widgets/toggle_switch.h"
#include "shared/typography/script_fallbacks.h"

#include <QApplication>
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QCheckBox>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QImage>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <QScrollArea>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

class DevelopersPagesTest : public GuildAdminEnv {
 protected:
  // Spins until a visible top-level widget of that name turns up. The result is null when the wait
  // runs out or the widget is not a T, so callers assert on it before use; with several matches
  // the last one listed is taken.
  template <typename T = QDialog>
  T* openDialog(const char* name) {
    T* found = nullptr;
    spinUntil([&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(name) && w->isVisible()) found = qobject_cast<T*>(w);
      }
      return found != nullptr;
    });
    return found;
  }
};

// The bot's handle serves as its display name too, so one argument tells two replies apart.
QJsonObject directoryReply(const QString& bot) {
  return QJsonObject{{"bots", QJsonArray{QJsonObject{{"bot", bot}, {"name", bot}}}}};
}

}  // namespace

TEST(BotRulesTest, TypedNamesLoseOnlyALeadingAt) {
  // Spaces around the name go first and then a single leading @: "@@x" keeps its second one, and
  // the @ inside "my@bot" stays.
  const QList<QPair<QString, QString>> cases{
      {"@helper", "helper"}, {"  helper ", "helper"}, {"my@bot", "my@bot"}, {"@@x", "@x"}, {" @ ", ""}, {"", ""}};
  for (const auto& [typed, expected] : cases) {
    SCOPED_TRACE(typed.toStdString());
    EXPECT_EQ(typedBotName(typed), expected);
  }
  // The base ends in a slash, and the link still has just one before add-bot.
  EXPECT_EQ(botInstallLink("http://127.0.0.1:8080/", "echobot"), "http://127.0.0.1:8080/add-bot/echobot");
  const QString base = "http://127.0.0.1:8080";
  // A link is read back only when it has the base's scheme, host and port and nothing but a bot's
  // name after add-bot/. Another port, further slashes or a query give no bot. The second row
  // feeds botInstallLink's own result back in, with a name that has a dot and an underscore.
  const QList<QPair<QString, std::optional<QString>>> links{
      {"http://127.0.0.1:8080/add-bot/echobot", QString("echobot")},
      {botInstallLink(base + "/", "guard.bot_2"), QString("guard.bot_2")},
      {"http://127.0.0.1:8080/add-bot/", std::nullopt},
      {"http://127.0.0.1:8080/add-bot/echo/../../x", std::nullopt},
      {"http://127.0.0.1:8080/add-bot/echo?perms=8", std::nullopt},
      {"http://127.0.0.1:8081/add-bot/echobot", std::nullopt},
      {"https://example.com/add-bot/echobot", std::nullopt},
  };
  for (const auto& [url, bot] : links) EXPECT_EQ(botOfInstallLink(url, base), bot) << url.toStdString();
  EXPECT_EQ(botOfInstallLink("/add-bot/echobot", ""), std::nullopt);
}

TEST(AiWorkbenchRulesTest, ErrorsProvidersAndBodies) {
  // Codes are matched by exact case, so RATE_LIMITED gets the generic message while rate_limited
  // has its own.
  const QList<QPair<QString, QString>> errors{{"no_key", "ai_err_nokey"},       {"key_invalid", "ai_err_invalid"},
                                              {"quota", "ai_err_quota"},        {"rate_limited", "ai_err_rate"},
                                              {"RATE_LIMITED", "ai_err_generic"}, {"", "ai_err_generic"}};
  for (const auto& [code, key] : errors) EXPECT_EQ(aiErrorKey(code), key) << code.toStdString();
  EXPECT_EQ(aiErrorCode(400, QJsonObject{{"error", 5}}), "");
  EXPECT_EQ(aiErrorCode(0, QJsonObject{{"error", "no_key"}}), "");
  EXPECT_EQ(aiProviderName("anthropic"), "Anthropic");
  EXPECT_EQ(aiProviderName("other"), "OpenAI");
  // A target language of blanks falls back to English.
  EXPECT_EQ(aiToolBody("translate", "merhaba", " "), (QJsonObject{{"text", "merhaba"}, {"to", "English"}}));
  EXPECT_EQ(aiToolBody("coach", "e4 e5", ""), (QJsonObject{{"game", "chess"}, {"transcript", "e4 e5"}}));
  // A summary takes no extra setting, so the third argument is left out of the body.
  EXPECT_EQ(aiToolBody("summary", "uzun", "x"), (QJsonObject{{"text", "uzun"}}));
}

// A failure's text stands as the assistant's turn and goes with later turns.
TEST(AiWorkbenchRulesTest, AFailureStaysInTheHistorySent) {
  AiChatHistory history;
  history.addUser("hi");
  history.addFailure("Store an AI key first.");
  history.addUser("hello?");
  history.addAssistant("Hello!");
  ASSERT_EQ(history.turns().size(), 4);
  // Turns keep the order in which they were added. The failure goes out with the role "assistant",
  // so user and assistant still alternate in what is sent.
  const QJsonArray sent = history.sent();
  ASSERT_EQ(sent.size(), 4);
  EXPECT_EQ(sent[0].toObject(), (QJsonObject{{"role", "user"}, {"content", "hi"}}));
  EXPECT_EQ(sent[1].toObject(), (QJsonObject{{"role", "assistant"}, {"content", "Store an AI key first."}}));
  EXPECT_EQ(sent[2].toObject(), (QJsonObject{{"role", "user"}, {"content", "hello?"}}));
  EXPECT_EQ(sent[3].toObject(), (QJsonObject{{"role", "assistant"}, {"content", "Hello!"}}));
}

TEST(BotPermissionRowsTest, BitsAreTheSumOfTheTickedRows) {
  // 3 is 1 + 2, so two rows start ticked. 512 lies beyond the last row, 256, and is dropped:
  // bits() gives 3, not 515.
  BotPermissionRows rows(3 | 512);
  const QList<QCheckBox*> boxes = rows.findChildren<QCheckBox*>();
  ASSERT_EQ(boxes.size(), 9) << "bits 1 to 256; never 512";
  EXPECT_EQ(rows.bits(), 3);
  EXPECT_TRUE(rows.findChild<QCheckBox*>("bot_perm_1")->isChecked());
  EXPECT_TRUE(rows.findChild<QCheckBox*>("bot_perm_2")->isChecked());
  // With no box ticked the sum is 0, which shows that the bits come from the boxes alone and that
  // 512 was not kept aside.
  for (QCheckBox* box : boxes) box->setChecked(false);
  EXPECT_EQ(rows.bits(), 0);
  rows.findChild<QCheckBox*>("bot_perm_256")->setChecked(true);
  EXPECT_EQ(rows.bits(), 256);
}

// A bot's support link can name any site: the card's button shows the host
// it goes to first, and only the user's yes opens it; one on the service's
// own site opens at once.
TEST_F(DevelopersPagesTest, ABotsSupportLinkShowsItsHostBeforeItOpens) {
  // Has to exist before the first click: the links the page opens are read from its list.
  OutsideLinkProbe links;
  const QString own = ServerConfig::webBase() + "/help/dicebot";
  service.on("GET", "/directory",
             FakeReply::json(QJsonObject{{"bots", QJsonArray{QJsonObject{{"bot", "dicebot"}, {"name", "Dice"},
                                                                         {"supportUrl", "https://help.evil.example/x"}},
                                                             QJsonObject{{"bot", "ownbot"}, {"name", "Own"},
                                                                         {"supportUrl", own}}}}}));
  BotDirectoryPage page;
  page.resize(820, 560);
  page.show();
  // Waits for both buttons as well as for the end of loading, because the clicks below need a
  // button from each card.
  ASSERT_TRUE(spinUntil([&] { return !page.loading() && page.findChildren<QWidget*>("directory_bot_support").size() == 2; }));
  const QList<QWidget*> support = page.findChildren<QWidget*>("directory_bot_support");
  ASSERT_TRUE(clickAsUser(support[0]));
  ASSERT_NE(OutsideLinkProbe::shownDialog(), nullptr) << "the link opened without showing its host";
  EXPECT_TRUE(OutsideLinkProbe::shownHostLine().contains("help.evil.example"));
  EXPECT_TRUE(links.opened.isEmpty());
  ASSERT_TRUE(OutsideLinkProbe::answer(false));
  ASSERT_TRUE(spinUntil([&] { return OutsideLinkProbe::shownDialog(0) == nullptr; }));
  EXPECT_TRUE(links.opened.isEmpty()) << "cancelled";
  // The same button is pressed again, so a refusal holds for one press and the question comes back
  // with the next.
  ASSERT_TRUE(clickAsUser(support[0]));
  ASSERT_TRUE(OutsideLinkProbe::answer(true));
  ASSERT_TRUE(spinUntil([&] { return !links.opened.isEmpty(); }));
  EXPECT_EQ(links.opened, QStringList{"https://help.evil.example/x"});

  // Emptied so that the next comparison sees the own-site link alone.
  links.opened.clear();
  ASSERT_TRUE(clickAsUser(support[1]));
  ASSERT_TRUE(spinUntil([&] { return !links.opened.isEmpty(); }));
  EXPECT_EQ(links.opened, QStringList{QUrl(own).toString()});
  EXPECT_EQ(OutsideLinkProbe::shownDialog(0), nullptr) << "the service's own site asks nothing";
}

// An older search answered after a newer one does not replace its bots.
TEST_F(DevelopersPagesTest, OnlyTheLatestSearchShows) {
  // The page starts its first search by itself when shown; this reply keeps that search open.
  service.on("GET", "/directory", FakeReply::held());
  BotDirectoryPage page;
  page.show();
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  // Changed only after the first request is held, so the second search is answered at once while
  // the first still waits.
  service.on("GET", "/directory", FakeReply::json(directoryReply("newbot")));
  page.search();
  ASSERT_TRUE(spinUntil([&] { return !page.loading(); }));
  ASSERT_EQ(page.bots().size(), 1);
  EXPECT_EQ(page.bots().first().bot, "newbot");
  service.releaseHeld(FakeReply::json(directoryReply("oldbot")));
  // The condition is never true, so this runs the event loop for the full 300, long enough for the
  // late reply to reach the page before the bots are checked again.
  spinUntil([] { return false; }, 300);
  ASSERT_EQ(page.bots().size(), 1);
  EXPECT_EQ(page.bots().first().bot, "newbot");
  // Both searches were sent: the older one is ignored when its answer comes, not kept from being
  // sent.
  EXPECT_EQ(service.count("GET", "/directory"), 2);
}

// A reset asks nothing first and runs one at a time: a second press while
// the first runs sends nothing, so no dialog shows a token another reset
// revoked.
TEST_F(DevelopersPagesTest, ATokenResetAsksNothingAndRunsOnceAtATime) {
  DeveloperApp app;
  app.id = "a1";
  app.name = "Echo";
  app.bot = "echobot";
  AppDetailPage page(app, "tok");
  page.resize(820, 560);
  page.show();
  auto* reset = page.findChild<QPushButton*>("app_reset_token");
  ASSERT_TRUE(reset);
  // Held so that the button and the second press can be tested while the first reset is still
  // running.
  service.on("POST", "/developers/apps/token", FakeReply::held());
  page.resetToken();
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; })) << "sent at once";
  // Goes through the open windows directly instead of using openDialog, which would wait for a
  // dialog that is not expected.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    EXPECT_FALSE(w->objectName() == "confirmActionDialog" && w->isVisible()) << "no question first";
  }
  EXPECT_EQ(service.last("POST", "/developers/apps/token")->jsonObject(), (QJsonObject{{"id", "a1"}}));
  EXPECT_FALSE(reset->isEnabled());
  // Calls the method and not the disabled button, so it tests the guard inside resetToken()
  // itself.
  page.resetToken();
  service.releaseHeld(FakeReply::json(QJsonObject{{"token", "fresh-token-with-a-dash"}}));
  QDialog* secret = openDialog("secret_dialog");
  ASSERT_TRUE(secret);
  // Counted after the first reply has been handled, so a second request that was merely put off
  // until then would show as well.
  EXPECT_EQ(service.count("POST", "/developers/apps/token"), 1);
  EXPECT_EQ(secret->findChild<QPlainTextEdit*>("secret_value")->toPlainText(), "fresh-token-with-a-dash");
  // Both actions are text buttons, the copy with its copy icon.
  auto* copy = secret->findChild<QPushButton*>("secret_copy");
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->property("variant").toString(), "text");
  EXPECT_FALSE(copy->icon().isNull());
  // In a Qt dialog Enter presses the default button, so as the default this one would copy the
  // token on a stray Enter.
  EXPECT_FALSE(copy->isDefault());
  EXPECT_EQ(secret->findChild<QPushButton*>("secret_close")->property("variant").toString(), "text");
  EXPECT_FALSE(reset->isEnabled()) << "until its dialog is closed";
  secret->findChild<QPushButton*>("secret_close")->click();
  ASSERT_TRUE(spinUntil([&] { return reset->isEnabled(); }));
}

// The page's five headed categories with their icons, its verified mark, the
// listing as a switch row, and delete after a divider, asked as "delete_app".
TEST_F(DevelopersPagesTest, TheAppPageStandsInFiveHeadedCategories) {
  DeveloperApp app;
  app.id = "a1";
  app.name = "Echo";
  app.bot = "echobot";
  app.verified = true;
  AppDetailPage page(app, "tok");
  page.resize(1400, 900);
  page.show();
  auto* settings = page.findChild<CategorizedSettings*>("app_detail_categories");
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->categoryCount(), 5);
  QStringList labels;
  // The labels are collected as a list, so the comparison below checks their order as well as
  // their wording.
  for (SettingsCat* cat : page.findChildren<SettingsCat*>()) {
    labels << cat->label();
    EXPECT_FALSE(cat->icon().isNull()) << cat->label().toStdString();
  }
  EXPECT_EQ(labels, (QStringList{t("settings_general"), t("bots_h"), "OAuth2", t("http_interactions"), t("installation")}));
  EXPECT_NE(page.findChild<QWidget*>("page_app_bar")->findChild<QLabel*>("app_verified"), nullptr);

  // Categories count from 0, so 4 is the last of the five, the installation. It has to be
  // selected, or the wait for the delete button to become visible would run out.
  settings->select(4);
  QWidget* install = page.findChild<QWidget*>("app_installation");
  ASSERT_TRUE(install);
  EXPECT_NE(install->findChild<ToggleSwitch*>("app_public_switch"), nullptr) << "a switch row";
  // The switch is not a QCheckBox. A listing drawn as a box would make ten.
  EXPECT_EQ(install->findChildren<QCheckBox*>().size(), 9) << "only the nine permission rows are boxes";
  QWidget* divider = install->findChild<QWidget*>("app_delete_divider");
  QWidget* remove = install->findChild<QWidget*>("app_delete");
  ASSERT_TRUE(divider && remove);
  ASSERT_TRUE(spinUntil([&] { return remove->isVisible(); }));
  // Both positions are mapped into the installation block, since a widget's own y is relative to
  // its parent and the two parents may differ.
  EXPECT_LT(divider->mapTo(install, QPoint()).y(), remove->mapTo(install, QPoint()).y());

  // Called on the page, so this part tests the question and the cancel, not the button's wiring.
  page.removeApp();
  QDialog* confirm = openDialog("confirmActionDialog");
  ASSERT_TRUE(confirm);
  EXPECT_EQ(confirm->findChild<QLabel*>("dialog_title")->text(), t("delete_app"));
  EXPECT_EQ(confirm->findChild<QLabel*>("confirmMessage")->text(), t("delete_app_sure"));
  EXPECT_EQ(confirm->findChild<QPushButton*>("confirmOk")->text(), t("delete"));
  confirm->findChild<QPushButton*>("confirmCancel")->click();
  ASSERT_TRUE(spinUntil([&] { return !confirm->isVisible(); }));
  EXPECT_EQ(service.count("POST", "/developers/apps/delete"), 0) << "a cancelled delete sends nothing";
}

// Application ids, public keys and install links are drawn in the installed
// fixed-pitch face: the system's fixed font names a generic family, which
// with the fallbacks behind every family took its digits from another face,
// tiny and spaced apart ("5 df 9 bf 0 dc").
TEST_F(DevelopersPagesTest, IdsKeysAndLinksAreDrawnInTheFixedPitchFace) {
  // Comes before the page is built, so its labels are measured with the fallbacks in place, the
  // condition under which the digits changed face.
  installScriptFallbacks();
  DeveloperApp app;
  app.id = "5df9bf0dc1";
  app.name = "Echo";
  app.bot = "echobot";
  app.publicKey = "9e0c77ab41";
  AppDetailPage page(app, "tok");
  page.resize(820, 560);
  page.show();
  // QFontInfo names the family that is really used, where the QFont would only repeat the one that
  // was asked for.
  const QString fixed = QFontInfo(fixedPitchFont()).family();
  for (const char* name : {"app_id", "app_public_key", "app_install_link"}) {
    auto* label = page.findChild<QLabel*>(QString::fromLatin1(name));
    ASSERT_TRUE(label) << name;
    // Lays out a sample with the label's font instead of the label's own text, so all ten digits
    // and some letters are covered. A glyph run has a single face, so digits taken from a fallback
    // would come out as a run with another family name.
    QTextLayout layout(QStringLiteral("5df9bf0dc 0123456789"), label->font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
      EXPECT_EQ(run.rawFont().familyName().toStdString(), fixed.toStdString()) << name;
    }
  }
}

TEST_F(DevelopersPagesTest, EmbeddedGuildBotsListsWithItsActionAboveAndNoAppBar) {
  service.on("GET", "/guilds/bots",
             FakeReply::json(QJsonObject{{"bots", QJsonArray{QJsonObject{{"bot", "helper"}, {"permissions", 3}},
                                                            QJsonObject{{"bot", "guardbot"}, {"description", "x"}}}}}));
  // The second argument asks for the embedded form, the one with a settings body and no app bar.
  GuildBotsPage page("g1", true);
  page.resize(820, 560);
  page.show();
  ASSERT_TRUE(spinUntil([&] { return !page.loading(); }));
  EXPECT_EQ(page.bots().size(), 2);
  EXPECT_EQ(service.last("GET", "/guilds/bots")->query.queryItemValue("guildId"), "g1");
  EXPECT_EQ(page.findChild<QWidget*>("page_app_bar"), nullptr);
  EXPECT_NE(page.findChild<QWidget*>("embeddedSettingsBody"), nullptr);
  // The cards are waited for separately, as their widgets may still be on the way when loading()
  // turns false.
  ASSERT_TRUE(spinUntil([&] { return page.findChildren<QWidget*>("guild_bot_card").size() == 2; }));
  QWidget* add = page.findChild<QPushButton*>("guild_bots_add");
  QWidget* firstCard = page.findChildren<QWidget*>("guild_bot_card").first();
  // Both tops are mapped to the page, since the button and the card need not share a parent.
  EXPECT_LT(add->mapTo(&page, QPoint(0, 0)).y(), firstCard->mapTo(&page, QPoint(0, 0)).y());
  const QList<QLabel*> names = page.findChildren<QLabel*>("guild_bot_name");
  ASSERT_EQ(names.size(), 2);
  // The @ belongs to the label; the reply and the removal request below carry the handle without
  // it.
  EXPECT_EQ(names.first()->text(), "@helper");

  // Removing asks first, and reloads whatever the service says.
  service.on("POST", "/guilds/bots/remove", FakeReply::error("no permission", 403));
  page.remove("helper");
  QDialog* confirm = openDialog("confirmActionDialog");
  ASSERT_TRUE(confirm);
  // Taken before the yes, so the reload shows as a higher count even though the service refuses
  // the removal.
  const int reads = service.count("GET", "/guilds/bots");
  confirm->findChild<QPushButton*>("confirmOk")->click();
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/guilds/bots") > reads; }));
  EXPECT_EQ(service.last("POST", "/guilds/bots/remove")->jsonObject(), (QJsonObject{{"guildId", "g1"}, {"bot", "helper"}}));
}

// The directory and the service's own bots are pages pushed over the guild's
// bots, each under an app bar whose arrow closes it; the add dialog's ways
// there are text buttons, the service's bots' "add_to_server" filled.
TEST_F(DevelopersPagesTest, TheDirectoryAndTheServicesBotsArePushedPages) {
  service.on("GET", "/guilds/bots", FakeReply::json(QJsonObject{{"bots", QJsonArray{}}}));
  service.on("GET", "/directory", FakeReply::json(directoryReply("helper")));
  // The page gets a real window for a parent, so a pushed page can be told from a dialog by
  // isWindow().
  QWidget window;
  window.resize(820, 560);
  auto* page = new GuildBotsPage("g1", true, &window);
  page->resize(820, 560);
  window.show();
  ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
  // Looks through all widgets and not just the top-level ones, because a pushed page is a child
  // inside the window.
  const auto shownPage = [](const char* name) -> QWidget* {
    for (QWidget* w : QApplication::allWidgets()) {
      if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
    }
    return nullptr;
  };
  struct Way {
    const char* button;
    const char* page;
    const char* loaded;  // GET of the page's list
    QString query;
  };
  // Both ways read the same path, and the "verified" value in the query is what tells their
  // requests apart.
  for (const Way& way : {Way{"guild_bots_directory", "bot_directory_page", "/directory", ""},
                         Way{"guild_bots_official", "tavrune_bots_page", "/directory", "1"}}) {
    SCOPED_TRACE(way.page);
    // The earlier page has used this path too, so the load of the page pushed now is recognised by
    // a count above this one.
    const int loads = service.count("GET", way.loaded);
    page->add();
    QDialog* ask = openDialog("guild_bots_add_dialog");
    ASSERT_TRUE(ask);
    auto* go = ask->findChild<QPushButton*>(way.button);
    EXPECT_EQ(go->property("variant").toString(), "text");
    ASSERT_TRUE(clickAsUser(go));
    QWidget* pushed = nullptr;
    // The assignment inside the condition keeps the very widget that ended the wait.
    ASSERT_TRUE(spinUntil([&] { return (pushed = shownPage(way.page)) != nullptr; }));
    EXPECT_FALSE(pushed->isWindow()) << "a page in the window, not a dialog";
    ASSERT_NE(pushed->findChild<QWidget*>("page_app_bar"), nullptr);
    // The query is read after this wait; sooner, last() could still return the request of the page
    // before.
    ASSERT_TRUE(spinUntil([&] { return service.count("GET", way.loaded) > loads; }));
    EXPECT_EQ(service.last("GET", way.loaded)->query.queryItemValue("verified"), way.query);
    if (QString::fromLatin1(way.page) == "tavrune_bots_page") {
      QPushButton* add = nullptr;
      ASSERT_TRUE(spinUntil([&] { return (add = pushed->findChild<QPushButton*>("tavrune_bot_add")) != nullptr; }));
      EXPECT_EQ(add->property("variant").toString(), "filled");
    }
    // The next round begins from the guild's bots, so the pushed page has to be gone before the
    // loop goes on.
    ASSERT_TRUE(clickAsUser(pushed->findChild<QWidget*>("page_back")));
    ASSERT_TRUE(spinUntil([&] { return shownPage(way.page) == nullptr; })) << "its arrow closes it";
  }
  EXPECT_EQ(shownPage("bot_perms_dialog"), nullptr) << "the directory closed with no bot: nothing to add";
}

// The application's picture comes from the file host; clearing it shows the
// robot at once, and nothing is sent until a save.
TEST_F(DevelopersPagesTest, TheBotsPictureShowsAndClearingItShowsTheRobot) {
  // The addresses are shared by the whole process, so they are kept here and put back at the end.
  const ServiceAddresses before = ServerConfig::addresses();
  ServiceAddresses here = before;
  here.apiBase = service.baseUrl();
  // The icon is a bare path, so the file base must point at the fake service for the picture to be
  // requested from it.
  here.filesBase = service.baseUrl();
  ServerConfig::setAddresses(here);
  QImage face(64, 64, QImage::Format_ARGB32);
  face.fill(Qt::darkCyan);
  service.on("GET", "/files/bots/echo.png", FakeReply::raw(encodedImage(face), 200, "image/png"));
  DeveloperApp app;
  app.id = "a1";
  app.name = "Echo";
  app.bot = "echobot";
  app.icon = "/files/bots/echo.png";
  AppDetailPage page(app, "tok");
  page.resize(820, 560);
  page.show();
  // Index 1 is the second category, the bot's, which holds the picture; its clear button must be
  // visible to take a click.
  page.findChild<CategorizedSettings*>("app_detail_categories")->select(1);
  // Looks the avatar up on every call, so the waits hold even if the page puts a new BotAvatar in
  // the old one's place.
  const auto avatar = [&] { return page.findChild<QWidget*>("app_avatar")->findChild<BotAvatar*>(); };
  ASSERT_TRUE(spinUntil([&] { return avatar() && avatar()->hasImage(); })) << "the icon is shown";
  auto* clear = page.findChild<QWidget*>("app_clear_icon");
  ASSERT_TRUE(clear && clear->isVisible());
  ASSERT_TRUE(clickAsUser(clear));
  // Clearing takes away the picture and also the clear button, which then has nothing left to
  // clear.
  ASSERT_TRUE(spinUntil([&] { return avatar() && !avatar()->hasImage() && !clear->isVisible(); }));
  EXPECT_EQ(service.count("POST", "/developers/apps/update"), 0);
  ServerConfig::setAddresses(before);
}

// The "Public" chip stands right after the application's name, not at the
// card's far end.
// A card's marks stand right after its name, not at the card's far end: the
// portal's "Public" chip and the directory's and the service's verified badge.
TEST_F(DevelopersPagesTest, TheMarksFollowTheName) {
  service.on("GET", "/developers/apps",
             FakeReply::json(QJsonObject{{"apps", QJsonArray{QJsonObject{{"id", "a1"}, {"name", "Echo"}, {"bot", "echobot"},
                                                                        {"public", true}, {"servers", 2}}}}}));
  DirectoryBot guard;
  guard.bot = "guardbot";
  guard.name = "Guard";
  guard.verified = true;
  // One case is a whole page and two are bare cards, so make builds any of them into a host and
  // the same measurements fit all three.
  struct Case {
    const char* what;
    std::function<QWidget*(QWidget*)> make;
    const char* card;
    const char* name;
    const char* mark;
  };
  // The third bot has just a handle and a name and is built with true as the second argument; its
  // card is expected to show the mark all the same.
  const QList<Case> cases{
      {"portal", [](QWidget* host) { return new DeveloperPortalPage("tok", host); }, "portal_app_card", "portal_app_name",
       "portal_app_public"},
      {"directory", [&](QWidget* host) { return directoryBotCard(guard, false, host); }, "directory_bot_card",
       "directory_bot_name", "directory_bot_verified"},
      {"service's bots", [&](QWidget* host) { return directoryBotCard(DirectoryBot{guard.bot, guard.name}, true, host); },
       "directory_bot_card", "directory_bot_name", "directory_bot_verified"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    column->addWidget(c.make(&host));
    // The stretch takes the spare height, so a bare card is not pulled to the full height of the
    // host.
    column->addStretch(1);
    // The host is wide on purpose: in a narrow card a mark at the far end could still lie close to
    // the name.
    host.resize(1400, 900);
    host.show();
    QWidget* mark = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (mark = host.findChild<QWidget*>(c.mark)) && mark->isVisible(); }));
    QWidget* name = host.findChild<QWidget*>(c.name);
    QWidget* card = host.findChild<QWidget*>(c.card);
    ASSERT_TRUE(name && card);
    // The name's right edge and the mark's left edge are both mapped to the card; their difference
    // is the gap, which must lie between 0 and 12 px.
    const int nameEnd = name->mapTo(card, QPoint(name->width(), 0)).x();
    const int markStart = mark->mapTo(card, QPoint()).x();
    EXPECT_GE(markStart, nameEnd);
    EXPECT_LE(markStart - nameEnd, 12) << "the mark stands " << markStart - nameEnd << " px after the name";
    // The gap alone is not enough: a name label stretched across the card would push the mark to
    // the far end and still leave it close behind. So the mark's right edge must lie in the card's
    // left half.
    EXPECT_LT(mark->mapTo(card, QPoint(mark->width(), 0)).x(), card->width() / 2);
  }
}


namespace {

// The height `label`'s text needs at the width it was given.
int textHeightAt(const QLabel* label) {
  // Uses the contents rectangle, so the label's margins don't count as room for text.
  const QRect room = label->contentsRect();
  // The box is 100000 high so that the height never limits the wrapped text, and the result is
  // what the text needs.
  return label->fontMetrics().boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, label->text()).height();
}

}  // namespace

// A long reply shows whole in its bubble; a failed turn is sent back with the
// next one; the send waits on a thin progress line.
TEST_F(DevelopersPagesTest, TheAssistantsBubbleHoldsTheWholeReplyAndAFailureIsKept) {
  // Twelve repeats make the reply wrap. The last repeat's trailing space is trimmed, because the
  // bubble's text is compared exactly.
  const QString reply = QString("Merhaba! Ben bir deneme asistanıyım. ").repeated(12).trimmed();
  service.on("GET", "/ai/key", FakeReply::json(QJsonObject{{"configured", true}, {"provider", "openai"}, {"hint", "…42"}}));
  // Answers in turn: the first message is refused for want of a key and the second gets the long
  // reply.
  service.onSequence("POST", "/ai/chat",
                     {FakeReply::json(QJsonObject{{"error", "no_key"}}, 400), FakeReply::json(QJsonObject{{"text", reply}})});
  AiPage page;
  page.resize(820, 560);
  page.show();
  ASSERT_TRUE(spinUntil([&] { return !page.loading(); }));
  auto* chat = page.findChild<AiChatTab*>();
  ASSERT_TRUE(chat);
  auto* field = chat->findChild<QLineEdit*>("ai_chat_field");
  field->setText("hi");
  chat->send();
  // A failure gets an assistant bubble as well, so the number of those bubbles tells when a turn
  // is finished.
  ASSERT_TRUE(spinUntil([&] { return chat->findChildren<QLabel*>("ai_bubble_assistant").size() == 1; }));
  EXPECT_EQ(chat->findChild<QLabel*>("ai_bubble_assistant")->text(), t("ai_err_nokey"));
  field->setText("hello?");
  chat->send();
  ASSERT_TRUE(spinUntil([&] { return chat->findChildren<QLabel*>("ai_bubble_assistant").size() == 2; }));
  const QJsonArray sent = service.last("POST", "/ai/chat")->jsonObject().value("history").toArray();
  // The three turns are "hi", the failure and "hello?". The failure is sent as the translated text
  // the user saw, not as the code no_key.
  ASSERT_EQ(sent.size(), 3);
  EXPECT_EQ(sent[1].toObject(), (QJsonObject{{"role", "assistant"}, {"content", t("ai_err_nokey")}}));
  EXPECT_EQ(sent[2].toObject(), (QJsonObject{{"role", "user"}, {"content", "hello?"}}));

  QLabel* answer = chat->findChildren<QLabel*>("ai_bubble_assistant").last();
  ASSERT_EQ(answer->text(), reply);
  // A wrapped label knows its height only after the layout has given it a width, so the check
  // spins until both have settled.
  ASSERT_TRUE(spinUntil([&] { return answer->isVisible() && answer->width() > 0 && answer->height() >= textHeightAt(answer); }))
      << "the reply needs " << textHeightAt(answer) << " px and has " << answer->contentsRect().height();
  // Together with the lower bound of 470 below, this holds a long reply's bubble to between 470
  // and 480 px.
  EXPECT_LE(answer->parentWidget()->width(), 480);
  EXPECT_GT(textHeightAt(answer), answer->fontMetrics().lineSpacing() * 2) << "the reply runs over several lines";
  EXPECT_GE(answer->parentWidget()->width(), 470) << "a long reply takes the bubble's whole width before it wraps";
  // A short turn's bubble is as wide as its words, not a bar of 480.
  QLabel* hi = chat->findChildren<QLabel*>("ai_bubble_user").first();
  ASSERT_EQ(hi->text(), "hi");
  // The width the word needs in the label's font. The bubble may add up to 40 px around it, and
  // the label itself may not be narrower.
  const int words = hi->fontMetrics().horizontalAdvance(hi->text());
  EXPECT_LE(hi->parentWidget()->width(), words + 40) << "the bubble of \"hi\" is " << hi->parentWidget()->width() << " px wide";
  EXPECT_GE(hi->width(), words) << "its words are cut";
  EXPECT_GT(hi->parentWidget()->mapTo(chat, QPoint()).x(), chat->width() / 2) << "the user's turns stand on the right";
}

// Saving the key and running a tool show a spinner on their button while the
// service works, and the button comes back with its text.
TEST_F(DevelopersPagesTest, SavingTheKeyAndRunningAToolShowASpinner) {
  service.on("GET", "/ai/key", FakeReply::json(QJsonObject{{"configured", false}}));
  AiPage page;
  page.resize(820, 560);
  page.show();
  ASSERT_TRUE(spinUntil([&] { return !page.loading(); }));
  auto* key = page.findChild<QLineEdit*>("ai_key_field");
  auto* save = page.findChild<QPushButton*>("ai_key_save");
  ASSERT_TRUE(key && save);
  // Held so that the button can be examined while the key is being saved.
  service.on("POST", "/ai/key", FakeReply::held());
  key->setText("  sk-test-0042 ");
  // 15 is the key's 12 characters and the three spaces around them. The field keeps what was
  // typed, while the request carries the trimmed key.
  EXPECT_EQ(key->displayText(), QString(15, QChar(0x2022))) << "each character of the key shows as a bullet";
  save->click();
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  EXPECT_EQ(service.last("POST", "/ai/key")->jsonObject(), (QJsonObject{{"key", "sk-test-0042"}}));
  // A busy button has a visible spinner, is disabled and has lost its text, so the checks
  // afterwards look for the text again and not just for an enabled button.
  const auto spinning = [](QPushButton* button) {
    auto* spinner = button->findChild<QWidget*>("buttonSpinner");
    return spinner && spinner->isVisible() && !button->isEnabled() && button->text().isEmpty();
  };
  EXPECT_TRUE(spinning(save));
  // A refusal has to end the busy state as a success does; otherwise the user could not try
  // another key.
  service.releaseHeld(FakeReply::json(QJsonObject{{"error", "key_invalid"}}, 400));
  ASSERT_TRUE(spinUntil([&] { return save->isEnabled(); }));
  EXPECT_FALSE(spinning(save));
  EXPECT_EQ(save->text(), t("ai_key_save"));
  EXPECT_EQ(page.findChild<QLabel*>("ai_key_error")->text(), t("ai_key_bad"));
  EXPECT_EQ(key->text(), "  sk-test-0042 ") << "a refused key stays in its field";

  auto* tool = page.findChild<AiToolTab*>("ai_tool_summary");
  ASSERT_TRUE(tool);
  EXPECT_NE(tool->findChild<QScrollArea*>("ai_tool_scroll"), nullptr) << "a scrolling column";
  tool->findChild<QPlainTextEdit*>("ai_tool_input")->setPlainText("uzun bir metin");
  auto* run = tool->findChild<QPushButton*>("ai_tool_run");
  service.on("POST", "/ai/summary", FakeReply::held());
  auto* tabs = page.findChild<QTabBar*>("ai_tabs");
  // Index 2 is the summary's tab. It must be shown before the run, because a spinner inside a
  // hidden tab does not count as visible and spinning() would be false.
  tabs->setCurrentIndex(2);
  ASSERT_TRUE(spinUntil([&] { return tool->isVisible(); }));
  run->click();
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  EXPECT_TRUE(spinning(run));
  service.releaseHeld(FakeReply::json(QJsonObject{{"text", "kısa"}}));
  ASSERT_TRUE(spinUntil([&] { return run->isEnabled(); }));
  EXPECT_EQ(run->text(), t("ai_run"));
  EXPECT_EQ(tool->findChild<QLabel*>("ai_tool_result")->text(), "kısa");
}

// A tool run from the keyboard gives the keys back to the text it ran on,
// never to "Remove key", whose next Space would throw the key away.
TEST_F(DevelopersPagesTest, AfterARunTheKeysAreBackInTheText) {
  // FocusFlow is installed on an object that belongs to this test. Declared before the page, it is
  // destroyed after it.
  auto owner = std::make_unique<QObject>();
  FocusFlow::install(owner.get());
  service.on("GET", "/ai/key", FakeReply::json(QJsonObject{{"configured", true}, {"provider", "openai"}, {"hint", "…42"}}));
  AiPage page;
  page.resize(820, 560);
  page.show();
  // Qt gives keyboard focus to widgets of the active window, so without this focusWidget() could
  // stay null.
  QApplication::setActiveWindow(&page);
  // The remove button must be on the page, or the check at the end would compare the focus with
  // null and prove nothing.
  ASSERT_TRUE(spinUntil([&] { return !page.loading() && page.findChild<QWidget*>("ai_key_remove"); }));
  page.findChild<QTabBar*>("ai_tabs")->setCurrentIndex(1);
  auto* tool = page.findChild<AiToolTab*>("ai_tool_translate");
  ASSERT_TRUE(tool);
  ASSERT_TRUE(spinUntil([&] { return tool->isVisible(); }));
  // The text typed into its field, then on to Run and Space, as a keyboard
  // user goes.
  auto* input = tool->findChild<QPlainTextEdit*>("ai_tool_input");
  // Each focus change gives Tab as its reason, so the page sees what a keyboard user would cause.
  input->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(input, "merhaba");
  service.on("POST", "/ai/translate", FakeReply::held());
  auto* run = tool->findChild<QPushButton*>("ai_tool_run");
  run->setFocus(Qt::TabFocusReason);
  // The button is disabled while the tool runs, and Qt then moves the focus from a disabled widget
  // to the next one in the tab order. That is how the keys could wander off to another button.
  QTest::keyClick(run, Qt::Key_Space);
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  service.releaseHeld(FakeReply::json(QJsonObject{{"text", "hello"}}));
  ASSERT_TRUE(spinUntil([&] { return run->isEnabled(); }));
  // The focus may be handed back by an event posted after the button is enabled, so those events
  // are run before the focus is read.
  settlePosted();
  QWidget* focus = QApplication::focusWidget();
  EXPECT_NE(focus, page.findChild<QWidget*>("ai_key_remove")) << "the keys went to Remove key";
  // Either place will do: the button just pressed or the text it ran on.
  EXPECT_TRUE(focus == run || focus == input) << "the keys went to " << (focus ? focus->objectName().toStdString() : "nothing");
}

// The four tabs belong to the app bar, under its title; the key card stands
// between the bar and the tab's contents.
TEST_F(DevelopersPagesTest, TheAssistantsTabsSitInItsAppBar) {
  service.on("GET", "/ai/key", FakeReply::json(QJsonObject{{"configured", false}}));
  AiPage page;
  page.resize(820, 560);
  page.show();
  ASSERT_TRUE(spinUntil([&] { return !page.loading(); }));
  auto* tabs = page.findChild<QTabBar*>("ai_tabs");
  auto* bar = page.findChild<QWidget*>("ai_app_bar");
  auto* title = page.findChild<QWidget*>("page_title");
  auto* card = page.findChild<QWidget*>("ai_key_card");
  ASSERT_TRUE(tabs && bar && title && card);
  // Both must lie inside the same bar; the positions below then tell which is above the other.
  EXPECT_TRUE(bar->isAncestorOf(tabs) && bar->isAncestorOf(title));
  EXPECT_EQ(tabs->count(), 4);
  EXPECT_TRUE(tabs->usesScrollButtons()) << "a tab bar that scrolls";
  // The tab bar's rectangle in the page's coordinates, so it can be compared with the title and
  // the card, which have other parents.
  const QRect tabsRect(tabs->mapTo(&page, QPoint(0, 0)), tabs->size());
  EXPECT_GE(tabsRect.top(), title->mapTo(&page, QPoint(0, title->height())).y());
  EXPECT_LE(tabsRect.bottom(), card->mapTo(&page, QPoint(0, 0)).y()) << "the bar stands above the key card";
  // The two bar widgets share one background colour, so the tabs look like part of the bar.
  EXPECT_EQ(bar->palette().color(QPalette::Window), page.findChild<QWidget*>("page_app_bar")->palette().color(QPalette::Window));

  const QList<AiToolTab*> tools = page.findChildren<AiToolTab*>();
  // Three tool tabs and the chat make up the four tabs counted above.
  ASSERT_EQ(tools.size(), 3);

  // In the light look the bar is the brand colour: the chosen tab's name
  // and mark take the bar's own text colour, not the brand's.
  const QString sheet = qApp->styleSheet();
  // The look is application-wide. Restore puts the style sheet, the palette and the theme back in
  // its destructor, so this also happens when an assertion returns early. The light page is
  // declared after it and is therefore destroyed first.
  const QPalette palette = QApplication::palette();
  applyTheme(brandTheme(false));
  struct Restore {
    QString sheet;
    QPalette palette;
    ~Restore() {
      qApp->setStyleSheet(sheet);
      QApplication::setPalette(palette);
      applyTheme(brandTheme(true));
    }
  } restore{sheet, palette};
  // Built after the theme has changed, so its widgets take the light colours from the start.
  AiPage light;
  light.resize(820, 560);
  light.show();
  auto* lightTabs = light.findChild<QTabBar*>("ai_tabs");
  ASSERT_TRUE(spinUntil([&] { return lightTabs->isVisible(); }));
  const QImage drawn = light.grab().toImage();
  // The first tab is the chosen one on a new page; its rectangle is moved from the tab bar's
  // coordinates to the page's.
  const QRect chosen = lightTabs->tabRect(0).translated(lightTabs->mapTo(&light, QPoint(0, 0)));
  const QColor fg = currentTheme().appBarForeground;
  int fgPixels = 0;
  for (int y = chosen.top(); y <= chosen.bottom(); ++y)
    for (int x = chosen.left(); x <= chosen.right(); ++x) {
      // A grabbed picture can have more pixels than the widget has units, so the position is
      // scaled: at twice the density an 820 wide page gives 1640 columns, and x = 10 reads column
      // 20.
      const QColor c = drawn.pixelColor(x * drawn.width() / light.width(), y * drawn.height() / light.height());
      // The differences of the three channels are added up, which lets softened glyph edges count
      // too: 13 off in each channel makes 39 and counts, 14 makes 42 and does not.
      if (std::abs(c.red() - fg.red()) + std::abs(c.green() - fg.green()) + std::abs(c.blue() - fg.blue()) < 40) ++fgPixels;
    }
  // More than one full row of such pixels is needed: a tab 100 px wide needs at least 101.
  EXPECT_GT(fgPixels, chosen.width()) << "the chosen tab's name and mark stand out of the bar";
  UserPress coach;
  // The press goes to the fourth tab of the first page, the coach, so its tool must appear and the
  // chat must give way.
  coach.part = tabs->tabRect(3);
  ASSERT_TRUE(pressAsUser(tabs, coach));
  ASSERT_TRUE(spinUntil([&] { return page.findChild<AiToolTab*>("ai_tool_coach")->isVisible(); }));
  EXPECT_FALSE(page.findChild<AiChatTab*>()->isVisible());
}
