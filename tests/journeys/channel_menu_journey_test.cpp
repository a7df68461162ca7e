/*
 * Mutes a channel the way a user does: the fixture signs in, opens the guild and waits for the
 * channel's tile, and the test then right-clicks it, picks a menu entry and checks the service's
 * record and the redrawn tile.
 */
#include "journey_client.h"
#include "journey_fixture.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace tavrune::journeys {

namespace {

class ChannelMenuJourney : public SignedInJourney {
 protected:
  void SetUp() override {
    SignedInJourney::SetUp();
    // Asked only after the base set-up has run, and before any click on the client.
    if (stopped()) return;
    JourneyClient::clickOn(QStringLiteral("rail_guild_g-demo"));
    ASSERT_NE(JourneyClient::waitFor(QStringLiteral("channel_tile_c-general")), nullptr) << "no channel pane";
    client.settleRequests();
  }
};

}  // namespace

TEST_F(ChannelMenuJourney, RightClickOpensTheChannelMenuAndItsChoiceIsSaved) {
  QWidget* tile = JourneyClient::find(QStringLiteral("channel_tile_c-general"));
  JourneyClient::click(tile, Qt::RightButton);
  QWidget* menu = JourneyClient::waitFor(QStringLiteral("notificationMenu"));
  ASSERT_NE(menu, nullptr) << "the right click opened no channel menu";
  auto* title = menu->findChild<QLabel*>(QStringLiteral("notifTitle"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), QStringLiteral("#general"));

  // Muted until turned back on: saved with the service, and the tile says so.
  JourneyClient::click(menu->findChild<QWidget*>(QStringLiteral("notifMuteOff")));
  // The wait has to come first: last() is dereferenced on the next line, so the POST must have
  // arrived by then.
  ASSERT_TRUE(client.settleReceived("POST", "/notifications/prefs"));
  const QJsonObject saved = client.service().last("POST", "/notifications/prefs")->jsonObject();
  EXPECT_EQ(saved.value("scopeType").toString(), "channel");
  EXPECT_EQ(saved.value("scopeId").toString(), "c-general");
  EXPECT_TRUE(JourneyClient::settle([] { return !JourneyClient::find(QStringLiteral("notificationMenu")); }))
      << "the menu stayed open";
  // Each poll looks the tile up anew, so the check doesn't depend on the earlier pointer outliving
  // a rebuilt pane.
  EXPECT_TRUE(JourneyClient::settle([] {
    QWidget* shown = JourneyClient::find(QStringLiteral("channel_tile_c-general"));
    return shown && shown->findChild<QWidget*>(QStringLiteral("muted_mark"));
  })) << "the tile shows no muted mark";
}

}  // namespace tavrune::journeys
