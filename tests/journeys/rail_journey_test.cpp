// The server rail with the pointer, as a user first meets it: a second guild
// joined from the add-server button, each guild opened by a click on its
// circle, the guild menu on a right click and on a held press, and a channel
// opened from the channel pane.
#include "journey_client.h"
#include "journey_fixture.h"

#include "core/router/router.h"
#include "features/home/shell/presentation/widgets/channel_tile.h"
#include "shared/widgets/pane_parts.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrune::journeys {

namespace {

class RailJourney : public SignedInJourney {
 protected:
  void SetUp() override {
    SignedInJourney::SetUp();
    if (stopped()) return;
    // The demo guild's public neighbour, joined with its invite code. The
    // rail is built again as the first loads come in: the user presses the
    // button of the rail that has settled.
    client.settleRequests();
    JourneyClient::clickOn(QStringLiteral("rail_add_server"));
    JourneyClient::clickOn(QStringLiteral("add_server_join_code"));
    auto* field = JourneyClient::waitFor<QLineEdit>(QStringLiteral("text_prompt_field"));
    ASSERT_NE(field, nullptr) << "no invite prompt";
    JourneyClient::type(field, QStringLiteral("SQUARE2026"));
    JourneyClient::clickOn(QStringLiteral("text_prompt_ok"));
    ASSERT_TRUE(client.settleReceived("POST", "/guilds/join"));
    ASSERT_NE(JourneyClient::waitFor(QStringLiteral("rail_guild_g-open")), nullptr) << "the joined guild is not on the rail";
  }

  static QString location() { return appRouter().location(); }

  // The guild menu's heading once it shows, then the menu closed again.
  static QString menuHeadingThenClose() {
    QWidget* menu = JourneyClient::waitFor(QStringLiteral("guild_menu"));
    if (!menu) return {};
    QString heading;
    for (auto* label : menu->findChildren<QLabel*>()) {
      if (label->isVisible() && !label->text().isEmpty()) {
        heading = label->text();
        break;
      }
    }
    QTest::keyClick(menu, Qt::Key_Escape);
    JourneyClient::settle([] { return JourneyClient::find(QStringLiteral("guild_menu")) == nullptr; });
    return heading;
  }
};

}  // namespace

TEST_F(RailJourney, EachGuildOpensFromItsCircleAndItsMenuFromARightClickOrAHeldPress) {
  if (stopped()) return;
  QWidget* window = JourneyClient::waitFor(QStringLiteral("home_frame"))->window();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  for (const QString id : {QStringLiteral("g-open"), QStringLiteral("g-demo"), QStringLiteral("g-open")}) {
    SCOPED_TRACE(id.toStdString());
    const QString circle = QStringLiteral("rail_guild_") + id;
    JourneyClient::clickOn(circle);
    EXPECT_TRUE(JourneyClient::settle([&id] { return location().startsWith(QStringLiteral("/channels/") + id); }))
        << "at " << location().toStdString();
    // The frame is built again for the guild: the keys stay on the circle
    // pressed, where the arrows go on to the next guild.
    client.settleRequests();
    EXPECT_TRUE(JourneyClient::settle([&circle] {
      return QApplication::focusWidget() && QApplication::focusWidget()->objectName() == circle;
    })) << "the focus is on " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
  }
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("channel_tile_c-open-chat")), nullptr) << "not the joined guild's pane";

  // The pointer over a guild, then its button held down.
  QWidget* demo = JourneyClient::waitFor(QStringLiteral("rail_guild_g-demo"));
  ASSERT_NE(demo, nullptr);
  JourneyClient::pointAt(demo, demo->rect().center());
  client.shot(QStringLiteral("rail_hovered"));
  testing::UserPress held;
  held.whileHeld = [this] { client.shot(QStringLiteral("rail_pressed")); };
  JourneyClient::press(demo, held);
  EXPECT_TRUE(JourneyClient::settle([] { return location().startsWith(QStringLiteral("/channels/g-demo")); }));
  JourneyClient::clickOn(QStringLiteral("rail_guild_g-open"));
  EXPECT_TRUE(JourneyClient::settle([] { return location().startsWith(QStringLiteral("/channels/g-open")); }));

  // The menu belongs to the guild pressed, not to the one open.
  JourneyClient::clickOn(QStringLiteral("rail_guild_g-demo"), Qt::RightButton);
  if (JourneyClient::waitFor(QStringLiteral("guild_menu")) && qEnvironmentVariableIsSet("TAVRUNE_SHOTS_DIR")) {
    JourneyClient::settle([] { return false; }, 400);  // for the picture only: the sheet slides in
    client.shot(QStringLiteral("guild_menu"));
  }
  EXPECT_EQ(menuHeadingThenClose(), QStringLiteral("Tavrune Demo")) << "the right click opened no guild menu";
  JourneyClient::longPress(JourneyClient::waitFor(QStringLiteral("rail_guild_g-demo")), kShellLongPressMs);
  EXPECT_EQ(menuHeadingThenClose(), QStringLiteral("Tavrune Demo")) << "the held press opened no guild menu";
  EXPECT_TRUE(location().startsWith(QStringLiteral("/channels/g-open"))) << "a menu press opened the guild";

  JourneyClient::clickOn(QStringLiteral("channel_tile_c-open-chat"));
  EXPECT_TRUE(JourneyClient::settle([] { return location() == QStringLiteral("/channels/g-open/c-open-chat"); }))
      << "at " << location().toStdString();
  EXPECT_NE(JourneyClient::waitFor(QStringLiteral("composerField")), nullptr) << "the channel page did not open";
}

// Channels of one guild open in the frame already shown: the app bar, the
// rail, the channel list and the member list stay the very widgets they were
// (with their scroll places and the wordmark's loop); only the routed pane is
// new, and the open channel's mark moves. Another guild still gets its pane.
TEST_F(RailJourney, ChannelsOfOneGuildOpenInTheFrameAlreadyShown) {
  if (stopped()) return;
  openChannel(QStringLiteral("g-demo"), QStringLiteral("c-general"));
  ASSERT_NE(JourneyClient::waitFor(QStringLiteral("composerField")), nullptr) << "#general did not open";
  // Opening #general read it: the guilds' reload that clears its mark builds
  // the frame again (as every change of what it shows does), on a busy machine
  // only after the channel has opened. The frame is taken once it has.
  ASSERT_TRUE(JourneyClient::settle([] {
    auto* tile = JourneyClient::find<ChannelTile>(QStringLiteral("channel_tile_c-general"));
    return tile && !tile->state().channel.fields().unread;
  })) << "#general stays unread";
  client.settleRequests();
  const QStringList kept{QStringLiteral("home_frame"), QStringLiteral("home_app_bar"), QStringLiteral("server_rail"),
                         QStringLiteral("channel_panel"), QStringLiteral("member_panel")};
  QList<QPointer<QWidget>> parts;
  for (const QString& name : kept) {
    parts.append(JourneyClient::find(name));
    ASSERT_TRUE(parts.last()) << name.toStdString() << " is not shown";
  }
  QPointer<QWidget> pane = JourneyClient::find(QStringLiteral("channel_pane"));
  ASSERT_TRUE(pane);
  const auto selected = [](const QString& channelId) {
    auto* tile = JourneyClient::find<ChannelTile>(QStringLiteral("channel_tile_") + channelId);
    return tile && tile->state().selected;
  };
  for (const QString& to : {QStringLiteral("c-news"), QStringLiteral("c-general"), QStringLiteral("c-news")}) {
    SCOPED_TRACE(to.toStdString());
    const QString from = to == QLatin1String("c-news") ? QStringLiteral("c-general") : QStringLiteral("c-news");
    JourneyClient::clickOn(QStringLiteral("channel_tile_") + to);
    ASSERT_TRUE(JourneyClient::settle([&] {
      QWidget* shown = JourneyClient::find(QStringLiteral("channel_pane"));
      return location() == QStringLiteral("/channels/g-demo/") + to && shown && shown != pane && !pane;
    })) << "at " << location().toStdString() << "; the pane left " << (pane ? "stays" : "is gone");
    for (int i = 0; i < kept.size(); ++i) EXPECT_TRUE(parts[i]) << kept[i].toStdString() << " was built again";
    EXPECT_TRUE(selected(to)) << "the channel opened is not marked";
    EXPECT_FALSE(selected(from)) << "the channel left is still marked";
    pane = JourneyClient::find(QStringLiteral("channel_pane"));
  }
  client.settleRequests();
  for (int i = 0; i < kept.size(); ++i) EXPECT_TRUE(parts[i]) << kept[i].toStdString() << " was built again later";

  JourneyClient::clickOn(QStringLiteral("rail_guild_g-open"));
  client.settleRequests();
  JourneyClient::clickOn(QStringLiteral("channel_tile_c-open-chat"));
  EXPECT_TRUE(JourneyClient::settle([] { return location() == QStringLiteral("/channels/g-open/c-open-chat"); }));
  EXPECT_TRUE(JourneyClient::settle([&] { return selected(QStringLiteral("c-open-chat")); }))
      << "the other guild's channel is not marked";
  EXPECT_EQ(JourneyClient::find(QStringLiteral("channel_tile_c-news")), nullptr) << "the first guild's list stays";
}

}  // namespace tavrune::journeys
