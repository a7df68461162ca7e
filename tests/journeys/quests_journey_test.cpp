/*
 * Walks a signed-in user from the hub through a quest claim and a season tier claim, then reads
 * the balance in the store. Each claim takes the same path: rowButton finds the one matching row,
 * the click sends a POST, and the snack text confirms the reward. The steps share one client and
 * one balance, so their order matters: the store's total counts on both claims before it.
 */
#include "journey_client.h"
#include "journey_fixture.h"

#include "core/app_kernel/l10n.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace tavrune::journeys {

namespace {

class QuestsJourney : public SignedInJourney {
 protected:
  // The shown button named `buttonName` inside the row named `rowName` whose
  // `property` is `value`, scrolled into view as a user would.
  static QPushButton* rowButton(const char* rowName, const char* property, const QVariant& value, const char* buttonName,
                                const char* scrollName) {
    QPushButton* found = nullptr;
    // The search starts again from the top-level widgets on each try, so rows built while the page
    // loads are still found.
    JourneyClient::settle([&] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        for (QWidget* row : top->findChildren<QWidget*>(QString::fromLatin1(rowName))) {
          // Rows share one object name, so the property tells them apart. A row without it yields
          // an invalid QVariant, which matches neither "msg3" nor 2.
          if (!row->isVisible() || row->property(property) != value) continue;
          found = row->findChild<QPushButton*>(QString::fromLatin1(buttonName));
          if (!found) continue;
          // isVisible() stays true for a widget scrolled out of the viewport, so without this
          // scroll the click could aim at a spot not on screen.
          if (auto* scroll = JourneyClient::find<QScrollArea>(QString::fromLatin1(scrollName))) scroll->ensureWidgetVisible(found);
          return found->isVisible() && found->isEnabled();
        }
      }
      return false;
    });
    return found;
  }
  // Compares the whole text and gives false while no snack exists, so it can be polled from
  // settle().
  static bool snackSays(const QString& text) {
    auto* snack = JourneyClient::find<QLabel>(QStringLiteral("snackText"));
    return snack && snack->text() == text;
  }
};

}  // namespace

// From the hub to the quests page: the finished daily quest is claimed, then
// a season tier; the store shows both in the wallet.
TEST_F(QuestsJourney, ClaimAQuestAndATierFromTheHubAndTheWalletFollows) {
  JourneyClient::clickOn(QStringLiteral("bar_hub_title"));
  JourneyClient::clickOn(QStringLiteral("hub_tile_quests_title"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("quests_list")), nullptr);
  ASSERT_TRUE(JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("referral_card")) != nullptr; }))
      << "the referral card heads the quests";
  client.shot(QStringLiteral("quests_from_hub"));
  JourneyClient::click(rowButton("quest_card", "questId", QStringLiteral("msg3"), "quest_action", "quests_scroll"));
  ASSERT_TRUE(client.settleReceived("POST", "/quests/claim"));
  EXPECT_TRUE(JourneyClient::settle([] {
    return snackSays(QStringLiteral("+30 🪙  ·  ") + L10n::t(QStringLiteral("quests_balance")) + QStringLiteral(": 530"));
  })) << "500 to start, 30 for the quest";
  EXPECT_TRUE(JourneyClient::settle([] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      for (QWidget* card : top->findChildren<QWidget*>(QStringLiteral("quest_card"))) {
        if (!card->isVisible() || card->property("questId") != QStringLiteral("msg3")) continue;
        auto* action = card->findChild<QPushButton*>(QStringLiteral("quest_action"));
        // The first visible msg3 card decides the try; a card still showing its old label gives
        // false and is looked up again.
        return action && action->text() == L10n::t(QStringLiteral("quests_claimed"));
      }
    }
    return false;
  })) << "the claimed quest says so";

  JourneyClient::clickOn(QStringLiteral("app_bar_back"));
  JourneyClient::clickOn(QStringLiteral("hub_tile_season_title"));
  JourneyClient::click(rowButton("season_tier", "tier", 2, "season_tier_claim", "season_scroll"));
  ASSERT_TRUE(client.settleReceived("POST", "/season/claim"));
  // This snack names the reward alone, so the running total is checked in the store: 530 + 40 =
  // 570.
  EXPECT_TRUE(JourneyClient::settle([] { return snackSays(QStringLiteral("+40 🪙")); }));
  client.shot(QStringLiteral("season_claimed"));

  JourneyClient::clickOn(QStringLiteral("app_bar_back"));
  JourneyClient::clickOn(QStringLiteral("hub_tile_store_title"));
  EXPECT_TRUE(JourneyClient::settle([] {
    auto* balance = JourneyClient::find<QLabel>(QStringLiteral("store_balance"));
    return balance && balance->text() == QLatin1String("570");
  })) << "the wallet holds both rewards";
}

}  // namespace tavrune::journeys
