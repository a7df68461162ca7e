#include "journeys/journey_fixture.h"

#include "core/app_kernel/l10n.h"

#include <QLabel>
#include <QLineEdit>

namespace {

using tavrune::journeys::JourneyClient;

class AiWorkbenchJourney : public tavrune::journeys::SignedInJourney {};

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

  JourneyClient::clickOn(QStringLiteral("ai_key_remove"));
  EXPECT_NE(JourneyClient::waitFor<QLineEdit>(QStringLiteral("ai_key_field")), nullptr) << "the key entry is back";
}

}  // namespace
