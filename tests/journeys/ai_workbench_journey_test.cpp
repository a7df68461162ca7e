#include "journeys/journey_fixture.h"

#include "core/app_kernel/l10n.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

namespace {

using tavrune::journeys::JourneyClient;

class AiWorkbenchJourney : public tavrune::journeys::SignedInJourney {
 protected:
  // The snack bar's text once one shows `text`.
  static bool snackShows(const QString& text) {
    return JourneyClient::settle([&] {
      auto* snack = JourneyClient::find<QLabel>(QStringLiteral("snackText"));
      return snack && snack->text() == text;
    });
  }
};

// From the hub's tile to the workbench: a key is stored (and leaves the
// field), the chat answers, and the key is removed again.
TEST_F(AiWorkbenchJourney, AKeyIsStoredUsedAndRemoved) {
  if (stopped()) return;
  JourneyClient::clickOn(QStringLiteral("bar_hub_title"));
  JourneyClient::clickOn(QStringLiteral("hub_tile_ai_title"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("ai_page")), nullptr) << "no AI page";
  auto* key = JourneyClient::waitFor<QLineEdit>(QStringLiteral("ai_key_field"));
  ASSERT_NE(key, nullptr) << "no key entry";
  JourneyClient::type(key, QStringLiteral("sk-ant-journey-key-0042"));
  JourneyClient::clickOn(QStringLiteral("ai_key_save"));
  auto* line = JourneyClient::waitFor<QLabel>(QStringLiteral("ai_key_line"));
  ASSERT_NE(line, nullptr) << "the key was not stored";
  EXPECT_TRUE(line->text().contains(QStringLiteral("Anthropic")));
  EXPECT_FALSE(line->text().contains(QStringLiteral("journey-key"))) << "only a hint of the key shows";

  auto* field = JourneyClient::waitFor<QLineEdit>(QStringLiteral("ai_chat_field"));
  ASSERT_NE(field, nullptr);
  JourneyClient::type(field, QStringLiteral("merhaba"));
  JourneyClient::clickOn(QStringLiteral("ai_chat_send"));
  ASSERT_NE(JourneyClient::waitFor<QLabel>(QStringLiteral("ai_bubble_assistant")), nullptr) << "no answer";
  EXPECT_NE(JourneyClient::find<QLabel>(QStringLiteral("ai_bubble_user")), nullptr);

  // The translator's tab, chosen in the app bar; after Run the keys stay
  // with the tool, never on the key's removal, where a Space would take it.
  auto* tabs = JourneyClient::find<QTabBar>(QStringLiteral("ai_tabs"));
  ASSERT_NE(tabs, nullptr);
  JourneyClient::click(tabs, Qt::LeftButton, tabs->tabRect(1));
  auto* tool = JourneyClient::waitFor(QStringLiteral("ai_tool_translate"));
  ASSERT_NE(tool, nullptr) << "the tab did not open the translator";
  auto* input = tool->findChild<QPlainTextEdit*>(QStringLiteral("ai_tool_input"));
  ASSERT_NE(input, nullptr);
  JourneyClient::click(input->viewport());
  QTest::keyClicks(input, QStringLiteral("merhaba"));
  JourneyClient::click(tool->findChild<QPushButton*>(QStringLiteral("ai_tool_run")));
  ASSERT_TRUE(client.settleReceived("POST", "/ai/translate"));
  ASSERT_TRUE(JourneyClient::settle([&] {
    auto* result = tool->findChild<QLabel*>(QStringLiteral("ai_tool_result"));
    return result && result->isVisible() && !result->text().isEmpty();
  })) << "no translation";
  ASSERT_TRUE(JourneyClient::settle([&] { return QApplication::focusWidget() != nullptr; }));
  QWidget* focus = QApplication::focusWidget();
  EXPECT_NE(focus->objectName().toStdString(), "ai_key_remove") << "Run left the keys on the key's removal";
  EXPECT_TRUE(tool->isAncestorOf(focus)) << "the keys went to " << focus->objectName().toStdString();

  JourneyClient::clickOn(QStringLiteral("ai_key_remove"));
  EXPECT_NE(JourneyClient::waitFor<QLineEdit>(QStringLiteral("ai_key_field")), nullptr) << "the key entry is back";
}

// The channel's assistant runs on the summoner's own key: without one the
// service's "no_key" shows as its text, with one stored on the workbench the
// assistant comes.
TEST_F(AiWorkbenchJourney, TheAssistantNeedsTheSummonersOwnKey) {
  if (stopped()) return;
  openChannel(QStringLiteral("g-demo"), QStringLiteral("c-general"));
  JourneyClient::clickOn(QStringLiteral("act_assistant"));
  ASSERT_TRUE(client.settleReceived("POST", "/ai/assistant/summon"));
  EXPECT_TRUE(snackShows(tavrune::L10n::t(QStringLiteral("aia_err_nokey")))) << "no word of the missing key";

  JourneyClient::clickOn(QStringLiteral("bar_hub_title"));
  JourneyClient::clickOn(QStringLiteral("hub_tile_ai_title"));
  auto* key = JourneyClient::waitFor<QLineEdit>(QStringLiteral("ai_key_field"));
  ASSERT_NE(key, nullptr);
  JourneyClient::type(key, QStringLiteral("sk-journey-openai-0042"));
  JourneyClient::clickOn(QStringLiteral("ai_key_save"));
  ASSERT_NE(JourneyClient::waitFor<QLabel>(QStringLiteral("ai_key_line")), nullptr);
  // Back past the workbench and the hub to the home frame.
  for (int i = 0; i < 3 && !JourneyClient::find(QStringLiteral("rail_guild_g-demo")); ++i) {
    QPointer<QWidget> back(JourneyClient::find(QStringLiteral("page_back")));
    if (!back) back = JourneyClient::find(QStringLiteral("app_bar_back"));
    ASSERT_NE(back, nullptr) << "no way back";
    JourneyClient::click(back);
    JourneyClient::settle([&] { return !back || !back->isVisible() || JourneyClient::find(QStringLiteral("rail_guild_g-demo")); });
  }

  openChannel(QStringLiteral("g-demo"), QStringLiteral("c-general"));
  JourneyClient::clickOn(QStringLiteral("act_assistant"));
  ASSERT_TRUE(client.settleReceived("POST", "/ai/assistant/summon", 2));
  EXPECT_TRUE(JourneyClient::settle([] {
    auto* button = JourneyClient::find(QStringLiteral("act_assistant"));
    return button && button->toolTip() != tavrune::L10n::t(QStringLiteral("aia_summon"));
  })) << "the assistant did not come";
}

}  // namespace
