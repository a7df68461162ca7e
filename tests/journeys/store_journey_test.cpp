#include "core/app_kernel/l10n.h"
#include "journey_client.h"
#include "journey_fixture.h"

#include "core/app_kernel/l10n.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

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
      QWidget* tile = page->findChild<QWidget*>(QStringLiteral("store_tile_") + itemId);
      if (!tile) return false;
      found = tile->findChild<QPushButton*>(QStringLiteral("store_tile_action"));
      if (auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("store_scroll"))) scroll->ensureWidgetVisible(found);
      return found && found->isEnabled();
    });
    return found;
  }
};

}  // namespace

// Claim the daily reward from the pane's card, see the store follow, buy and
// wear a name colour; the member pane shows the demo people's badges.
TEST_F(StoreJourney, ClaimBuyAndWearANameColourThatOthersSee) {
  // The pane and the store rebuild their parts as replies come in: every wait
  // looks its widget up again rather than holding one that may be gone.
  const auto shown = [](const char* name) {
    QWidget* w = JourneyClient::find(QString::fromLatin1(name));
    return w && w->isVisible();
  };
  const auto balanceIs = [](const char* text) {
    auto* balance = JourneyClient::find<QLabel>(QStringLiteral("store_balance"));
    return balance && balance->isVisible() && balance->text() == QLatin1String(text);
  };
  const auto memberName = [](const QString& username) -> QLabel* {
    QWidget* row = JourneyClient::find(QStringLiteral("member_row_") + username);
    return row ? row->findChild<QLabel*>(QStringLiteral("member_name")) : nullptr;
  };
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("daily_reward_card")), nullptr);
  ASSERT_TRUE(JourneyClient::settle([&] { return shown("daily_reward_card"); })) << "today's reward is due";
  JourneyClient::clickOn(QStringLiteral("daily_reward_claim"));
  ASSERT_TRUE(client.settleReceived("POST", "/cosmetics/daily"));
  ASSERT_TRUE(JourneyClient::settle([&] { return !shown("daily_reward_card"); }));

  JourneyClient::clickOn(QStringLiteral("bar_store_title"));
  ASSERT_NE(JourneyClient::waitFor<QLabel>(QStringLiteral("store_balance")), nullptr);
  ASSERT_TRUE(JourneyClient::settle([&] { return balanceIs("550"); }))
      << "500 to start, 50 claimed";
  EXPECT_NE(JourneyClient::find(QStringLiteral("daily_countdown")), nullptr) << "the store follows the claim";

  // A category chosen with the keys: the shelf is built again for it, and
  // the keys stay on its chip for the next choice.
  {
    QWidget* chips = JourneyClient::find(QStringLiteral("store_categories"));
    ASSERT_NE(chips, nullptr);
    const QList<QPushButton*> row = chips->findChildren<QPushButton*>();
    ASSERT_GE(row.size(), 2);
    const QString first = row.at(0)->objectName();
    const QString second = row.at(1)->objectName();
    row.at(1)->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(row.at(1)->window()));
    row.at(1)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(row.at(1), Qt::Key_Space);
    EXPECT_TRUE(JourneyClient::settle([&second] {
      auto* chip = JourneyClient::find<QPushButton>(second);
      return chip && chip->isChecked() && QApplication::focusWidget() == chip;
    })) << "the focus is on " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    // Back to the shelf the journey goes on with.
    JourneyClient::clickOn(first);
    ASSERT_TRUE(JourneyClient::settle([&first] {
      auto* chip = JourneyClient::find<QPushButton>(first);
      return chip && chip->isChecked();
    }));
  }

  // How often the own name's look has been asked for: the first answer
  // stands for the run, so the buy and the wear ask no more.
  const auto ownLookReads = [&] {
    int reads = 0;
    for (const tavrune::testing::RecordedRequest& r : client.service().requestsTo("GET", "/cosmetics/profile")) {
      if (r.query.queryItemValue("user") == client.account().username) ++reads;
    }
    return reads;
  };
  JourneyClient::click(tileAction(QStringLiteral("nc-teal")));
  ASSERT_TRUE(client.settleReceived("POST", "/cosmetics/buy"));
  ASSERT_TRUE(JourneyClient::settle([&] { return balanceIs("450"); }));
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
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("member_row_") + client.account().username), nullptr);
  const QString me = client.account().username;
  // Names keep the look first read for them for the whole run: the own
  // name is asked for once, the buy and the wear leave that entry alone
  // (others read it afresh, and so does the next start). Its colour says
  // nothing here: the demo account's own colour is the teal bought.
  ASSERT_TRUE(JourneyClient::settle([&] { return memberName(me) != nullptr; }));
  client.settleRequests();
  EXPECT_LE(ownLookReads(), 1) << "the own look was asked for again";
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("member_row_ayse")), nullptr);
  EXPECT_TRUE(JourneyClient::settle([&] {
    QLabel* name = memberName(QStringLiteral("ayse"));
    return name && name->text().endsWith(QStringLiteral("⭐"));
  })) << "a demo person's badge";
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
  EXPECT_TRUE(JourneyClient::settle([] {
    auto* message = JourneyClient::find<QLabel>(QStringLiteral("gift_message"));
    return message && message->text().contains(QStringLiteral("+30"));
  })) << "no +30 in the gift page's message";
  EXPECT_EQ(client.service().last("POST", "/gift/redeem")->jsonObject().value("code"), "GIFT-AYSE-2026-0001");
  client.shot(QStringLiteral("gift_redeemed"));
}

}  // namespace tavrune::journeys
