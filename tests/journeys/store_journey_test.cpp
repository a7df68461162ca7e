#include "journey_client.h"
#include "journey_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace tavrune::journeys {

namespace {

class StoreJourney : public SignedInJourney {
 protected:
  // The tile's action button of `itemId`, scrolled into view as a user would.
  static QPushButton* tileAction(const QString& itemId) {
    QPushButton* found = nullptr;
    JourneyClient::settle([&] {
      auto* page = JourneyClient::find(QStringLiteral("store_page"));
      if (!page) return false;
      for (QWidget* tile : page->findChildren<QWidget*>(QStringLiteral("store_tile"))) {
        if (tile->property("itemId").toString() != itemId) continue;
        found = tile->findChild<QPushButton*>(QStringLiteral("store_tile_action"));
        if (auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("store_scroll"))) scroll->ensureWidgetVisible(found);
        return found && found->isEnabled();
      }
      return false;
    });
    return found;
  }
};

}  // namespace

// Claim the daily reward from the pane's card, see the store follow, buy and
// wear a name colour, and find it on one's own name in the member pane.
TEST_F(StoreJourney, ClaimBuyAndWearANameColourThatOthersSee) {
  QWidget* card = JourneyClient::waitFor(QStringLiteral("daily_reward_card"));
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(JourneyClient::settle([&] { return card->isVisible(); })) << "today's reward is due";
  JourneyClient::clickOn(QStringLiteral("daily_reward_claim"));
  ASSERT_TRUE(client.settleReceived("POST", "/cosmetics/daily"));
  ASSERT_TRUE(JourneyClient::settle([&] { return !card->isVisible(); }));

  JourneyClient::clickOn(QStringLiteral("bar_store_title"));
  auto* balance = JourneyClient::waitFor<QLabel>(QStringLiteral("store_balance"));
  ASSERT_NE(balance, nullptr);
  ASSERT_TRUE(JourneyClient::settle([&] { return balance->isVisible() && balance->text() == QStringLiteral("550"); }))
      << balance->text().toStdString() << ": 500 to start, 50 claimed";
  EXPECT_NE(JourneyClient::find(QStringLiteral("daily_countdown")), nullptr) << "the store follows the claim";

  JourneyClient::click(tileAction(QStringLiteral("nc-teal")));
  ASSERT_TRUE(client.settleReceived("POST", "/cosmetics/buy"));
  ASSERT_TRUE(JourneyClient::settle([&] { return balance->text() == QStringLiteral("450"); }));
  JourneyClient::click(tileAction(QStringLiteral("nc-teal")));
  ASSERT_TRUE(client.settleReceived("POST", "/cosmetics/equip"));
  ASSERT_TRUE(JourneyClient::settle([&] {
    QPushButton* worn = tileAction(QStringLiteral("nc-teal"));
    return worn && worn->text() == L10n::t(QStringLiteral("store_equipped"));
  }));
  client.shot(QStringLiteral("store_namecolor"));

  JourneyClient::clickOn(QStringLiteral("page_back"));
  JourneyClient::clickOn(QStringLiteral("rail_guild_g-demo"));
  client.settleRequests();
  JourneyClient::clickOn(QStringLiteral("channel_tile_c-general"));
  client.settleRequests();
  QWidget* me = JourneyClient::waitFor(QStringLiteral("member_row_") + client.account().username);
  ASSERT_NE(me, nullptr);
  auto* name = me->findChild<QLabel*>(QStringLiteral("member_name"));
  ASSERT_NE(name, nullptr);
  EXPECT_TRUE(JourneyClient::settle([&] { return name->styleSheet().contains(QStringLiteral("#ff12b6a6")); }))
      << name->styleSheet().toStdString();
  QWidget* ayse = JourneyClient::waitFor(QStringLiteral("member_row_ayse"));
  ASSERT_NE(ayse, nullptr);
  auto* ayseName = ayse->findChild<QLabel*>(QStringLiteral("member_name"));
  EXPECT_TRUE(JourneyClient::settle([&] { return ayseName->text().endsWith(QStringLiteral("⭐")); }))
      << "a demo person's badge: " << ayseName->text().toStdString();
  client.shot(QStringLiteral("member_pane_decorated"));
}

}  // namespace tavrune::journeys

namespace tavrune::journeys {

// From the hub's tile to the gift page: a friend's code is redeemed once.
TEST_F(StoreJourney, RedeemAGiftCodeFromTheHub) {
  JourneyClient::clickOn(QStringLiteral("bar_hub_title"));
  JourneyClient::clickOn(QStringLiteral("hub_tile_gift_title"));
  auto* field = JourneyClient::waitFor<QLineEdit>(QStringLiteral("gift_code_field"));
  ASSERT_NE(field, nullptr);
  JourneyClient::click(field);
  JourneyClient::type(field, QStringLiteral("  GIFT-AYSE-2026-0001 "));
  JourneyClient::clickOn(QStringLiteral("gift_redeem"));
  ASSERT_TRUE(client.settleReceived("POST", "/gift/redeem"));
  auto* message = JourneyClient::find<QLabel>(QStringLiteral("gift_message"));
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(JourneyClient::settle([&] { return message->text().contains(QStringLiteral("+30")); }))
      << message->text().toStdString();
  EXPECT_EQ(client.service().last("POST", "/gift/redeem")->jsonObject().value("code"), "GIFT-AYSE-2026-0001");
  client.shot(QStringLiteral("gift_redeemed"));
}

}  // namespace tavrune::journeys
