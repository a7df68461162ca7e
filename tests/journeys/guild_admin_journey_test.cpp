#include "journey_client.h"
#include "journey_fixture.h"

#include "core/app_kernel/l10n.h"
#include "devservice/demo_client.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace tavrune::journeys {

namespace {

using devservice::secondDemoAccount;
using devservice_tests::DemoHttp;

// The owner of "g-demo" runs it from the guild's action strip.
class GuildAdminJourney : public SignedInJourney {
 protected:
  void SetUp() override {
    SignedInJourney::SetUp();
    if (stopped()) return;
    JourneyClient::clickOn(QStringLiteral("rail_guild_g-demo"));
    ASSERT_NE(JourneyClient::waitFor(QStringLiteral("channel_tile_c-general")), nullptr) << "no channel pane";
    client.settleRequests();
  }

  // The strip's "server_settings", on the strip or in its "more" menu.
  void openSettings() {
    if (QWidget* direct = JourneyClient::find(QStringLiteral("strip_server_settings"))) {
      JourneyClient::click(direct);
      return;
    }
    QWidget* more = JourneyClient::waitFor(QStringLiteral("strip_more"));
    ASSERT_NE(more, nullptr) << "the strip offers no settings";
    auto* menu = more->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    // The menu's exec() holds the click that opens it: choose from the loop.
    auto* poll = new QTimer(menu);
    QObject::connect(poll, &QTimer::timeout, menu, [menu, poll] {
      if (!menu->isVisible()) return;
      poll->stop();
      EXPECT_TRUE(JourneyClient::chooseMenuItem(menu, L10n::t(QStringLiteral("server_settings"))));
    });
    poll->start(5);
    JourneyClient::click(more);
  }

  static QAbstractButton* categoryTile(const QString& label) {
    QWidget* settings = JourneyClient::find(QStringLiteral("server_settings_categories"));
    if (!settings) return nullptr;
    for (auto* tile : settings->findChildren<QAbstractButton*>(QStringLiteral("settingsCatTile"))) {
      if (tile->isVisible() && tile->text() == label) return tile;
    }
    return nullptr;
  }

  static int visibleCount(const QString& name) {
    int n = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      for (QWidget* w : top->findChildren<QWidget*>(name)) n += w->isVisible() ? 1 : 0;
    }
    return n;
  }
};

}  // namespace

TEST_F(GuildAdminJourney, TheOwnerAddsARoleAndAChannelAndAMemberIsRefused) {
  openSettings();
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("server_settings_page")), nullptr) << "the settings did not open";
  EXPECT_EQ(client.received("GET", "/guilds/roles"), 0) << "the roles were read before their category opened";

  JourneyClient::click(categoryTile(L10n::t(QStringLiteral("roles"))));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("roles_page")), nullptr);
  ASSERT_TRUE(JourneyClient::settle([] { return visibleCount(QStringLiteral("role_row")) == 3; })) << "no role rows";

  JourneyClient::clickOn(QStringLiteral("roles_create"));
  QWidget* dialog = JourneyClient::waitFor(QStringLiteral("role_dialog"));
  ASSERT_NE(dialog, nullptr);
  JourneyClient::type(dialog->findChild<QWidget*>(QStringLiteral("role_name_field")), QStringLiteral("Oyun"));
  auto* tick = dialog->findChild<QCheckBox*>(QStringLiteral("role_perm_1"));
  ASSERT_NE(tick, nullptr);
  // The box itself, at the row's leading edge.
  JourneyClient::click(tick, Qt::LeftButton, QRect(0, 0, 16, tick->height()));
  JourneyClient::click(dialog->findChild<QWidget*>(QStringLiteral("role_swatch_3")));
  JourneyClient::click(dialog->findChild<QWidget*>(QStringLiteral("role_ok")));
  ASSERT_TRUE(client.settleReceived("POST", "/guilds/roles/create"));
  const QJsonObject created = client.service().last("POST", "/guilds/roles/create")->jsonObject();
  EXPECT_EQ(created.value("permissions").toInt(), 1);
  EXPECT_EQ(created.value("color").toString(), "#EB459E");
  EXPECT_TRUE(JourneyClient::settle([] { return visibleCount(QStringLiteral("role_row")) == 4; })) << "the new role is not listed";

  // A plain member reads and writes none of it.
  DemoHttp member(client.service(), secondDemoAccount(client.account()).token);
  EXPECT_EQ(member.get("/guilds/roles", QUrlQuery{{"guildId", "g-demo"}}).status, 403);
  EXPECT_EQ(member.post("/guilds/roles/create", QJsonObject{{"guildId", "g-demo"}, {"name", "x"}, {"permissions", 0}}).status, 403);
  EXPECT_EQ(member.post("/channels/create", QJsonObject{{"guildId", "g-demo"}, {"name", "x"}, {"kind", "text"}}).status, 403);

  // Closing the settings reads the guilds again.
  const int reads = client.received("GET", "/guilds");
  JourneyClient::click(JourneyClient::find(QStringLiteral("page_back")));
  ASSERT_TRUE(client.settleReceived("GET", "/guilds", reads + 1));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("channel_tile_c-general")), nullptr);

  // The pane's add button opens the create-channel dialog.
  const int creates = client.received("POST", "/channels/create");
  JourneyClient::clickOn(QStringLiteral("add_channel"));
  QWidget* create = JourneyClient::waitFor(QStringLiteral("create_channel_dialog"));
  ASSERT_NE(create, nullptr) << "the add button opened nothing";
  JourneyClient::type(create->findChild<QWidget*>(QStringLiteral("ch_name")), QStringLiteral("sohbet"));
  JourneyClient::click(create->findChild<QWidget*>(QStringLiteral("create_button")));
  ASSERT_TRUE(client.settleReceived("POST", "/channels/create", creates + 1));
  EXPECT_EQ(client.service().last("POST", "/channels/create")->jsonObject().value("name").toString(), "sohbet");
  // The member's client reads the new channel with the guild.
  bool seen = false;
  for (const QJsonValue& g : member.get("/guilds").json.toArray()) {
    if (g.toObject().value("id") != "g-demo") continue;
    for (const QJsonValue& c : g.toObject().value("channels").toArray()) seen = seen || c.toObject().value("name") == "sohbet";
  }
  EXPECT_TRUE(seen) << "the member does not see the new channel";

  // The channel menu opens from a right click.
  JourneyClient::clickOn(QStringLiteral("channel_tile_c-general"), Qt::RightButton);
  EXPECT_NE(JourneyClient::waitFor(QStringLiteral("notificationMenu")), nullptr) << "no channel menu";
}

}  // namespace tavrune::journeys
