#include "journeys/journey_fixture.h"

#include "core/app_kernel/l10n.h"
#include "devservice/demo_client.h"
#include "journeys/journey_chat_rows.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

using tavrune::L10n;
using tavrune::devservice_tests::DemoHttp;
using tavrune::journeys::JourneyClient;

// A developer's bot from its making to its leaving the demo guild: the
// portal reached from the settings, the guild's bots from the server
// settings, the slash command run from the channel's command sheet and the
// user command from a member's profile card.
class BotsJourney : public tavrune::journeys::SignedInJourney {
 protected:
  static QAbstractButton* categoryTile(const QString& container, const QString& label) {
    QWidget* settings = JourneyClient::find(container);
    if (!settings) return nullptr;
    for (auto* tile : settings->findChildren<QAbstractButton*>(QStringLiteral("settingsCatTile"))) {
      if (tile->isVisible() && tile->text() == label) return tile;
    }
    return nullptr;
  }
  static void openCategory(const QString& container, const char* key) {
    const QString label = L10n::t(QString::fromLatin1(key));
    ASSERT_TRUE(JourneyClient::settle([&] { return categoryTile(container, label) != nullptr; })) << key;
    JourneyClient::click(categoryTile(container, label));
  }
  // The guild strip's "server_settings", on the strip or in its "more" menu.
  static void openServerSettings() {
    if (QWidget* direct = JourneyClient::find(QStringLiteral("strip_server_settings"))) {
      JourneyClient::click(direct);
      return;
    }
    // The menu's exec() holds the click that opens it: choose from the loop.
    JourneyClient::whenShown(
        QStringLiteral("strip_more_menu"),
        [](QWidget* menu) { EXPECT_TRUE(JourneyClient::chooseMenuItem(menu, L10n::t(QStringLiteral("server_settings")))); },
        60000);
    JourneyClient::clickOn(QStringLiteral("strip_more"));
  }
  // The secret dialog's value, then closes it.
  static QString readSecretAndClose() {
    auto* value = JourneyClient::waitFor<QPlainTextEdit>(QStringLiteral("secret_value"));
    if (!value) return {};
    const QString text = value->toPlainText();
    JourneyClient::clickOn(QStringLiteral("secret_close"));
    JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("secret_dialog")) == nullptr; });
    return text;
  }
  int botMeStatus(const QString& token) {
    DemoHttp http(client.service(), client.account().token);
    return http.getWithAuthorization("/bot/me", "Bot " + token.toLatin1()).status;
  }
  // Ticks the permission row of `bit` in the open dialog named `dialog`.
  static QCheckBox* permRow(const QString& dialog, int bit) {
    QWidget* d = JourneyClient::find(dialog);
    return d ? d->findChild<QCheckBox*>(QStringLiteral("bot_perm_%1").arg(bit)) : nullptr;
  }
  static int visibleCount(const QString& name) {
    int n = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      for (QWidget* w : top->findChildren<QWidget*>(name)) n += w->isVisible() ? 1 : 0;
    }
    return n;
  }
  // The channel's command sheet, and in it the command `name`.
  static void openCommand(const QString& name) {
    JourneyClient::clickOn(QStringLiteral("tool_slash_command"));
    const auto row = [&name]() -> QWidget* {
      for (int i = 0; i < 40; ++i) {
        QWidget* r = JourneyClient::find(QStringLiteral("slashSheetCommand_%1").arg(i));
        if (!r) return nullptr;
        auto* title = r->findChild<QLabel*>(QStringLiteral("slashSheetCommandTitle"));
        if (title && title->text().remove(QChar(0x200E)) == QLatin1Char('/') + name) return r;
      }
      return nullptr;
    };
    ASSERT_TRUE(JourneyClient::settle([&] { return row() != nullptr; })) << "no /" << name.toStdString();
    QWidget* found = row();
    // Scrolled into the sheet's view first, as a user scrolls to it.
    for (QWidget* p = found->parentWidget(); p; p = p->parentWidget()) {
      if (auto* scroll = qobject_cast<QScrollArea*>(p)) {
        scroll->ensureWidgetVisible(found);
        break;
      }
    }
    JourneyClient::click(found);
  }
  // Opens `combo` and clicks its entry `text` in the list that drops down.
  static void pickFromDropdown(QComboBox* combo, const QString& text) {
    ASSERT_NE(combo, nullptr);
    const int at = combo->findText(text);
    ASSERT_GE(at, 0) << text.toStdString();
    JourneyClient::click(combo);
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(JourneyClient::settle([&] { return list->isVisible(); })) << "the list did not drop down";
    const QModelIndex index = list->model()->index(at, combo->modelColumn());
    list->scrollTo(index);
    QCoreApplication::processEvents();
    JourneyClient::click(list->viewport(), Qt::LeftButton, list->visualRect(index));
    ASSERT_TRUE(JourneyClient::settle([&] { return combo->currentIndex() == at && !list->isVisible(); }));
  }
  static void tick(QCheckBox* box) {
    ASSERT_NE(box, nullptr);
    // The box itself, at the row's leading edge.
    const QRect part = box->layoutDirection() == Qt::RightToLeft ? QRect(box->width() - 18, 0, 18, box->height())
                                                                   : QRect(0, 0, 18, box->height());
    JourneyClient::click(box, Qt::LeftButton, part);
  }
};

}  // namespace

TEST_F(BotsJourney, ADeveloperMakesABotAndTheGuildRunsAndRemovesIt) {
  if (stopped()) return;
  // Settings, account: the developer portal.
  JourneyClient::clickOn(QStringLiteral("user_settings"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("categorizedSettings")), nullptr);
  openCategory(QStringLiteral("categorizedSettings"), "account");
  JourneyClient::clickOn(QStringLiteral("dev_portal"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("developer_portal_page")), nullptr) << "no portal";
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("portal_empty")), nullptr) << "no apps yet";

  // A new app: its token shows once, in the dialog only.
  JourneyClient::clickOn(QStringLiteral("portal_new_app"));
  JourneyClient::type(JourneyClient::waitFor(QStringLiteral("new_app_name")), QStringLiteral("Echo"));
  JourneyClient::clickOn(QStringLiteral("new_app_create"));
  const QString shown = readSecretAndClose();
  const QStringList lines = shown.split(QLatin1Char('\n'));
  ASSERT_GE(lines.size(), 2) << shown.toStdString();
  const QString token = lines.at(1).trimmed();
  EXPECT_EQ(botMeStatus(token), 200) << "the token shown is the bot's";
  auto* card = JourneyClient::waitFor(QStringLiteral("portal_app_card"));
  ASSERT_NE(card, nullptr) << "the new app is not listed";
  client.shot(QStringLiteral("bots_portal"));

  // Its page: listed publicly with suggested bits 2 and 4, and a new token.
  JourneyClient::click(card);
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("app_detail_page")), nullptr);
  openCategory(QStringLiteral("app_detail_categories"), "installation");
  JourneyClient::clickOn(QStringLiteral("app_public_switch"));
  auto* suggested = JourneyClient::waitFor(QStringLiteral("app_suggested"));
  ASSERT_NE(suggested, nullptr);
  tick(suggested->findChild<QCheckBox*>(QStringLiteral("bot_perm_2")));
  tick(suggested->findChild<QCheckBox*>(QStringLiteral("bot_perm_4")));
  JourneyClient::clickOn(QStringLiteral("app_save"));
  ASSERT_TRUE(client.settleReceived("POST", "/developers/apps/update"));
  const QJsonObject saved = client.service().last("POST", "/developers/apps/update")->jsonObject();
  EXPECT_TRUE(saved.value("public").toBool());
  EXPECT_EQ(saved.value("suggestedPermissions").toInt(), 6);
  client.shot(QStringLiteral("bots_app_page"));
  openCategory(QStringLiteral("app_detail_categories"), "bots_h");
  JourneyClient::clickOn(QStringLiteral("app_reset_token"));
  const QString fresh = readSecretAndClose();
  ASSERT_FALSE(fresh.isEmpty());
  EXPECT_NE(fresh, token);
  EXPECT_EQ(botMeStatus(token), 401) << "the old token is refused";
  EXPECT_EQ(botMeStatus(fresh), 200);
  JourneyClient::clickOn(QStringLiteral("page_back"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("developer_portal_page")), nullptr);
  // Back through the portal and the settings to the home frame.
  JourneyClient::clickOn(QStringLiteral("page_back"));
  JourneyClient::clickOn(QStringLiteral("settings_back"));

  // The demo guild's server settings, bots: found in the directory, added
  // with its suggested bits.
  JourneyClient::clickOn(QStringLiteral("rail_guild_g-demo"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("channel_tile_c-general")), nullptr);
  client.settleRequests();
  openServerSettings();
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("server_settings_page")), nullptr);
  openCategory(QStringLiteral("server_settings_categories"), "bots_h");
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("guild_bots_empty")), nullptr);
  JourneyClient::clickOn(QStringLiteral("guild_bots_add"));
  JourneyClient::clickOn(QStringLiteral("guild_bots_directory"));
  auto* search = JourneyClient::waitFor<QLineEdit>(QStringLiteral("bot_directory_search"));
  ASSERT_NE(search, nullptr);
  JourneyClient::type(search, QStringLiteral("echo"));
  QTest::keyClick(search, Qt::Key_Return);
  // The card of the new bot, named as its app, once the searches are answered.
  const auto echoCard = []() -> QWidget* {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      for (QWidget* card : top->findChildren<QWidget*>(QStringLiteral("directory_bot_card"))) {
        auto* name = card->findChild<QLabel*>(QStringLiteral("directory_bot_name"));
        if (card->isVisible() && name && name->text() == QLatin1String("Echo")) return card;
      }
    }
    return nullptr;
  };
  client.settleRequests();
  ASSERT_TRUE(JourneyClient::settle([&] { return echoCard() != nullptr; })) << "the directory does not find the new bot";
  EXPECT_EQ(client.service().last("GET", "/directory")->query.queryItemValue("q"), "echo");
  JourneyClient::click(echoCard()->findChild<QWidget*>(QStringLiteral("directory_bot_add")));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("bot_perms_dialog")), nullptr);
  EXPECT_TRUE(permRow(QStringLiteral("bot_perms_dialog"), 2)->isChecked()) << "its suggested bits are ticked";
  EXPECT_TRUE(permRow(QStringLiteral("bot_perms_dialog"), 4)->isChecked());
  EXPECT_FALSE(permRow(QStringLiteral("bot_perms_dialog"), 1)->isChecked());
  JourneyClient::clickOn(QStringLiteral("bot_perms_save"));
  ASSERT_TRUE(client.settleReceived("POST", "/guilds/bots/add"));
  const QJsonObject added = client.service().last("POST", "/guilds/bots/add")->jsonObject();
  EXPECT_EQ(added.value("guildId").toString(), "g-demo");
  EXPECT_EQ(added.value("permissions").toInt(), 6);
  const QString bot = added.value("bot").toString();
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("guild_bot_card")), nullptr) << "the bot is not listed";
  client.shot(QStringLiteral("bots_guild_bots"));

  // Re-permissioned: bit 1 added.
  JourneyClient::clickOn(QStringLiteral("guild_bot_perms"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("bot_perms_dialog")), nullptr);
  tick(permRow(QStringLiteral("bot_perms_dialog"), 1));
  JourneyClient::clickOn(QStringLiteral("bot_perms_save"));
  ASSERT_TRUE(client.settleReceived("POST", "/guilds/bots/permissions"));
  EXPECT_EQ(client.service().last("POST", "/guilds/bots/permissions")->jsonObject().value("permissions").toInt(), 7);

  // Its slash command from the channel's command sheet, a member picked
  // from the guild's five members.
  JourneyClient::clickOn(QStringLiteral("page_back"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("channel_tile_c-general")), nullptr);
  JourneyClient::clickOn(QStringLiteral("channel_tile_c-general"));
  client.settleRequests();
  openCommand(QStringLiteral("hello"));
  auto* who = JourneyClient::waitFor<QComboBox>(QStringLiteral("slashSheetField_who"));
  ASSERT_NE(who, nullptr) << "no member dropdown";
  EXPECT_EQ(who->count(), 5) << "every member of the guild";
  client.shot(QStringLiteral("bots_slash_sheet"));
  pickFromDropdown(who, QStringLiteral("@demo2"));
  JourneyClient::clickOn(QStringLiteral("slashSheetRun"));
  ASSERT_TRUE(client.settleReceived("POST", "/interactions/invoke"));
  const QJsonObject run = client.service().last("POST", "/interactions/invoke")->jsonObject();
  EXPECT_EQ(run.value("command").toString(), "hello");
  EXPECT_EQ(run.value("options").toObject(), (QJsonObject{{"who", "demo2"}, {"loud", false}}));
  auto* answer = JourneyClient::waitFor<QLabel>(QStringLiteral("botReplyContent"), 10000);
  ASSERT_NE(answer, nullptr) << "the bot's answer did not show";
  EXPECT_TRUE(answer->text().contains(QStringLiteral("@") + bot));
  JourneyClient::clickOn(QStringLiteral("botReplyClose"));

  // Its user command from a member's profile card.
  const int invokes = client.received("POST", "/interactions/invoke");
  JourneyClient::clickOn(QStringLiteral("member_row_demo2"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("profile_card")), nullptr) << "no profile card";
  JourneyClient::clickOn(QStringLiteral("profile_app_Wave"));
  ASSERT_TRUE(client.settleReceived("POST", "/interactions/invoke", invokes + 1));
  const QJsonObject waved = client.service().last("POST", "/interactions/invoke")->jsonObject();
  EXPECT_EQ(waved.value("command").toString(), "Wave");
  EXPECT_EQ(waved.value("targetUser").toString(), "demo2");
  auto* waveAnswer = JourneyClient::waitFor<QLabel>(QStringLiteral("botReplyContent"), 10000);
  ASSERT_NE(waveAnswer, nullptr) << "the user command's answer did not show";
  EXPECT_TRUE(waveAnswer->text().contains(QStringLiteral("@demo2")));
  JourneyClient::clickOn(QStringLiteral("botReplyClose"));
  // The card closes as a dialog does.
  if (QWidget* card = JourneyClient::find(QStringLiteral("profile_card"))) {
    QTest::keyClick(card, Qt::Key_Escape);
    JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("profile_card")) == nullptr; });
  }

  // Removed from the server settings again.
  const int removes = client.received("POST", "/guilds/bots/remove");
  openServerSettings();
  openCategory(QStringLiteral("server_settings_categories"), "bots_h");
  JourneyClient::clickOn(QStringLiteral("guild_bot_remove"));
  JourneyClient::clickOn(QStringLiteral("confirmOk"));
  ASSERT_TRUE(client.settleReceived("POST", "/guilds/bots/remove", removes + 1));
  EXPECT_NE(JourneyClient::waitFor(QStringLiteral("guild_bots_empty")), nullptr) << "the bot is still listed";
}

// The demo channel's bots through the window: a value the bot suggests while
// it is typed, a form the bot asks for, and a button on the bot's message.
TEST_F(BotsJourney, TheChannelsBotsSuggestAskForAFormAndAnswerAButton) {
  if (stopped()) return;
  openChannel(QStringLiteral("g-demo"), QStringLiteral("c-general"));
  const auto answered = [](const QString& part) {
    auto* answer = JourneyClient::waitFor<QLabel>(QStringLiteral("botReplyContent"), 10000);
    const bool shown = answer && answer->text().contains(part);
    if (answer) JourneyClient::clickOn(QStringLiteral("botReplyClose"));
    return shown;
  };

  // The city, picked from the bot's suggestions.
  openCommand(QStringLiteral("weather"));
  auto* city = JourneyClient::waitFor<QLineEdit>(QStringLiteral("slashSheetField_city"));
  ASSERT_NE(city, nullptr);
  JourneyClient::type(city, QStringLiteral("ank"));
  ASSERT_TRUE(client.settleReceived("POST", "/interactions/autocomplete"));
  auto* suggestion = JourneyClient::waitFor<QAbstractButton>(QStringLiteral("slashSheetSuggestion_0"));
  ASSERT_NE(suggestion, nullptr) << "no suggestion shown";
  EXPECT_EQ(suggestion->text(), "Ankara");
  JourneyClient::click(suggestion);
  EXPECT_EQ(city->text(), "Ankara");
  const int invokes = client.received("POST", "/interactions/invoke");
  JourneyClient::clickOn(QStringLiteral("slashSheetRun"));
  ASSERT_TRUE(client.settleReceived("POST", "/interactions/invoke", invokes + 1));
  EXPECT_EQ(client.service().last("POST", "/interactions/invoke")->jsonObject().value("options").toObject(),
            (QJsonObject{{"city", "Ankara"}}));
  EXPECT_TRUE(answered(QStringLiteral("Ankara")));

  // A command without options runs at once; its bot asks for a form.
  openCommand(QStringLiteral("feedback"));
  ASSERT_TRUE(client.settleReceived("POST", "/interactions/invoke", invokes + 2));
  EXPECT_EQ(JourneyClient::find(QStringLiteral("slashOptionsDialog")), nullptr) << "no options form";
  auto* topic = JourneyClient::waitFor<QLineEdit>(QStringLiteral("botField_topic"), 10000);
  ASSERT_NE(topic, nullptr) << "the bot's form did not open";
  JourneyClient::type(topic, QStringLiteral("Sesli kanallar"));
  JourneyClient::type(JourneyClient::waitFor(QStringLiteral("botField_body")), QStringLiteral("Cok iyi calisiyor"));
  JourneyClient::clickOn(QStringLiteral("botModalSubmit"));
  ASSERT_TRUE(client.settleReceived("POST", "/interactions/modal"));
  const QJsonObject form = client.service().last("POST", "/interactions/modal")->jsonObject();
  EXPECT_EQ(form.value("customId").toString(), "feedback-form");
  EXPECT_EQ(form.value("fields").toObject().value("topic").toString(), "Sesli kanallar");
  EXPECT_TRUE(answered(QStringLiteral("Sesli kanallar")));

  // The "join" button of the dice bot's message, where it is drawn.
  using tavrune::journeys::ShownRow;
  tavrune::MessageListView* list = nullptr;
  std::optional<QRect> button;
  ASSERT_TRUE(JourneyClient::settle([&] {
    list = tavrune::journeys::shownMessageList();
    const std::optional<ShownRow> row = list ? tavrune::journeys::shownRow(list, [](const ShownRow& r) {
      return r.record.value("username").toString() == "dicebot" && r.record.contains("components");
    })
                                             : std::nullopt;
    if (!row) return false;
    for (const tavrune::RowPart& part : row->layout->parts) {
      if (part.kind == tavrune::RowPart::Kind::Button && part.customId == "join") {
        button = part.rect.toRect().translated(row->rect.topLeft());
      }
    }
    return button.has_value();
  })) << "no bot button shown";
  JourneyClient::click(list->viewport(), Qt::LeftButton, *button);
  ASSERT_TRUE(client.settleReceived("POST", "/interactions/component"));
  EXPECT_EQ(client.service().last("POST", "/interactions/component")->jsonObject().value("customId").toString(), "join");
  EXPECT_TRUE(answered(QStringLiteral("join")));
}

// An install link posted in a channel opens the add dialog for its bot in
// the client, and the bot joins the guild chosen there.
TEST_F(BotsJourney, AnInstallLinkInAChannelAddsItsBot) {
  if (stopped()) return;
  openChannel(QStringLiteral("g-demo"), QStringLiteral("c-general"));
  auto* field = JourneyClient::waitFor(QStringLiteral("composerField"));
  ASSERT_NE(field, nullptr);
  const QString link = client.service().baseUrl() + QStringLiteral("/add-bot/guardbot");
  JourneyClient::type(field, link);
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_TRUE(client.settleReceived("POST", "/messages"));
  using tavrune::journeys::ShownRow;
  // The link's place in its row, found as a tap would find it.
  std::optional<QPoint> at;
  tavrune::MessageListView* list = nullptr;
  ASSERT_TRUE(JourneyClient::settle([&] {
    list = tavrune::journeys::shownMessageList();
    const std::optional<ShownRow> row = list ? tavrune::journeys::shownRowWithText(list, link) : std::nullopt;
    if (!row) return false;
    for (int y = 0; y < row->rect.height() && !at; y += 3) {
      for (int x = 0; x < row->rect.width() && !at; x += 6) {
        const auto hit = row->layout->hitTest(QPointF(x, y));
        if (hit.kind == tavrune::RowLayout::Hit::Kind::Link && hit.url == link) at = row->rect.topLeft() + QPoint(x, y);
      }
    }
    return at.has_value();
  })) << "the link is not shown as one";
  JourneyClient::click(list->viewport(), Qt::LeftButton, QRect(*at, QSize(2, 2)));
  auto* dialog = JourneyClient::waitFor(QStringLiteral("add_bot_dialog"));
  ASSERT_NE(dialog, nullptr) << "the link opened no add dialog";
  JourneyClient::clickOn(QStringLiteral("add_bot_confirm"));
  ASSERT_TRUE(client.settleReceived("POST", "/guilds/bots/add"));
  const QJsonObject added = client.service().last("POST", "/guilds/bots/add")->jsonObject();
  EXPECT_EQ(added.value("bot").toString(), "guardbot");
  EXPECT_EQ(added.value("guildId").toString(), "g-demo");
  EXPECT_NE(JourneyClient::waitFor(QStringLiteral("rail_guild_g-demo")), nullptr) << "the landing page did not go home";
  // Home as it stands without an open channel: the guild-less pane and, in
  // the routed pane, the day's reward above the hint to pick a channel.
  auto* hint = JourneyClient::waitFor<QLabel>(QStringLiteral("pane_hint"));
  ASSERT_NE(hint, nullptr) << "the landing left no home pane";
  EXPECT_EQ(hint->text(), tavrune::L10n::t(QStringLiteral("join_a_channel")));
  EXPECT_NE(JourneyClient::find(QStringLiteral("daily_reward_card")), nullptr);
  auto* title = JourneyClient::find<QLabel>(QStringLiteral("channel_panel_title"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), QStringLiteral("—"));
  EXPECT_EQ(JourneyClient::find(QStringLiteral("page_add_bot")), nullptr) << "the landing page is gone";
}
