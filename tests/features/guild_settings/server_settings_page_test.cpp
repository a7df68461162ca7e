#include "features/guild_settings/presentation/pages/guild_admin_pages/server_settings_page.h"

#include "app/page_builders.h"
#include "core/di/providers.h"
#include "core/realtime/gateway_client.h"
#include "core/realtime/gw_event.h"
#include "core/router/page_registry.h"
#include "core/router/router.h"
#include "core/session/session_notifier.h"
#include "features/guilds/guilds_providers.h"
#include "features/guilds/presentation/controllers/guilds_controller.h"
#include "features/shell/home_shell_env.h"
#include "features/shell/presentation/controllers/shell_ports.h"
#include "features/shell/shell_providers.h"
#include "shared/view_shots.h"
#include "shared/widgets/settings_sidebar.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLayout>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

QJsonObject settingsMember(const char* username, const char* role, const char* nickname = "") {
  return QJsonObject{{"username", username}, {"role", role}, {"nickname", nickname}};
}

// The settings route as the running client registers it, signed in as "ann",
// over a guild list the service answers.
class ServerSettingsPageTest : public HomeShellEnv {
 protected:
  ServerSettingsPageTest() {
    usePrefs({});
    session = std::make_unique<SessionNotifier>([](QString) -> QCoro::Task<int> { co_return 200; });
    router = std::make_unique<Router>(*session);
    registerAppPages(registry, *router, *session);
    session->signIn("ann", "tok");
    QApplication::processEvents();
  }
  ~ServerSettingsPageTest() override {
    page.reset();
    router.reset();
    session.reset();
  }

  // Loads the guild list with "g1" in the given role, channels included.
  void guildAs(const char* role) {
    QJsonObject guild = guildJson("g1", {{"cat", "category"}, {"c1", "text", "cat"}, {"v1", "voice"}}, role);
    QJsonArray channels = guild.value("channels").toArray();
    QJsonObject v1 = channels[2].toObject();
    v1.insert("private", true);
    channels[2] = v1;
    guild.insert("channels", channels);
    service.on("GET", "/guilds", FakeReply::json(QJsonArray{guild}));
    await(container->read(guildsControllerProvider)->refresh());
  }

  ServerSettingsPage* open(const QString& location = "/guild/g1/settings") {
    router->push(location);
    QApplication::processEvents();
    page.reset(registry.buildPage(router->current()));
    return qobject_cast<ServerSettingsPage*>(page.get());
  }

  QStringList memberTitles() const {
    QStringList out;
    for (auto* row : page->findChildren<QWidget*>("srv_member_row")) {
      if (row->parent() && !row->property("username").isNull()) {
        out << row->findChild<QLabel*>("srv_member_title")->text();
      }
    }
    return out;
  }

  PageRegistry registry;
  std::unique_ptr<SessionNotifier> session;
  std::unique_ptr<Router> router;
  std::unique_ptr<QWidget> page;
};

}  // namespace

TEST_F(ServerSettingsPageTest, TheRouteOpensTheLoadedGuildAndTheShellOffersIt) {
  guildAs("owner");
  EXPECT_TRUE(routeOffered(appShellPorts(), "/guild/g1/settings"));
  ServerSettingsPage* settings = open();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->guild().name(), "Guild g1");
  EXPECT_EQ(settings->guild().myRole(), "owner");
}

TEST_F(ServerSettingsPageTest, EachRoleSeesItsCategoriesOpeningOnTheFirst) {
  struct Case {
    const char* name;
    const char* role;
    const char* location;
    QStringList keys;
  };
  const QList<Case> cases{
      {"owner", "owner", "/guild/g1/settings", {"channels", "members"}},
      {"admin", "admin", "/guild/g1/settings", {"channels", "members"}},
      {"member", "member", "/guild/g1/settings", {"channels", "members"}},
      // A guild the list does not hold opens as its id alone, with no role.
      {"unknown guild", "owner", "/guild/g9/settings", {"channels", "members"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    guildAs(c.role);
    ServerSettingsPage* settings = open(c.location);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->categoryKeys(), c.keys);
    EXPECT_EQ(settings->categories()->categoryCount(), c.keys.size());
    EXPECT_EQ(settings->categories()->selected(), 0);
  }
}

TEST_F(ServerSettingsPageTest, ChannelRowsFollowTheGuildsOrderIndentAndPrivacy) {
  guildAs("member");
  ServerSettingsPage* settings = open();
  ASSERT_NE(settings, nullptr);
  const QList<QWidget*> rows = settings->findChildren<QWidget*>("srv_channel_row");
  ASSERT_EQ(rows.size(), 3);
  QStringList names;
  for (QWidget* row : rows) names << row->findChild<QLabel*>("srv_channel_name")->text();
  EXPECT_EQ(names, QStringList({"CH-CAT", "ch-c1", "ch-v1"}));
  EXPECT_EQ(rows[0]->layout()->contentsMargins().left(), 0);
  EXPECT_EQ(rows[1]->layout()->contentsMargins().left(), 36);
  EXPECT_EQ(rows[2]->layout()->contentsMargins().left(), 16);
  EXPECT_EQ(rows[1]->findChild<QLabel*>("srv_channel_private"), nullptr);
  EXPECT_NE(rows[2]->findChild<QLabel*>("srv_channel_private"), nullptr);
}

TEST_F(ServerSettingsPageTest, MembersLoadForThisGuildAndReloadOnlyOnItsOwnUpdates) {
  guildAs("owner");
  service.on("GET", "/guilds/members",
             FakeReply::json(QJsonObject{{"members", QJsonArray{settingsMember("ann", "owner"),
                                                                settingsMember("bob", "admin", "Bobby"),
                                                                QJsonObject{{"username", "cem"}}}}}));
  service.clearLog();
  ServerSettingsPage* settings = open();
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(spinUntil([&] { return settings->loadedMembers().size() == 3; }));
  EXPECT_EQ(service.last("GET", "/guilds/members")->query.queryItemValue("guildId"), "g1");
  QApplication::processEvents();
  EXPECT_EQ(memberTitles(), QStringList({"ann", "Bobby (@bob)", "cem"}));
  const QList<QWidget*> rows = settings->findChildren<QWidget*>("srv_member_row");
  ASSERT_EQ(rows.size(), 3);
  EXPECT_NE(rows[0]->findChild<QLabel*>("srv_member_shield"), nullptr);
  EXPECT_EQ(rows[2]->findChild<QLabel*>("srv_member_shield"), nullptr);
  EXPECT_EQ(rows[2]->findChild<QLabel*>("srv_member_role")->text(), "member");
  EXPECT_EQ(settings->findChild<QLabel*>("srv_members_heading")->text(), t("members") + " (3)");

  std::shared_ptr<GatewayClient> gateway = container->read(gatewayClientProvider);
  struct Case {
    const char* name;
    GwEvent event;
    int loads;  // member loads after the event
  };
  const QList<Case> cases{
      {"another guild's update", GwEvent{"GUILD_UPDATE", "g2", "", {}}, 1},
      {"another event of this guild", GwEvent{"MESSAGE_CREATE", "g1", "c1", {}}, 1},
      {"this guild's update", GwEvent{"GUILD_UPDATE", "g1", "", {}}, 2},
      {"a reconnect", GwEvent{"__ready", "", "", {}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Q_EMIT gateway->event(c.event);
    spinUntil([&] { return service.count("GET", "/guilds/members") == c.loads; }, 300);
    EXPECT_EQ(service.count("GET", "/guilds/members"), c.loads);
  }
}

TEST_F(ServerSettingsPageTest, Shots) {
  if (!shotsWanted()) GTEST_SKIP() << "set TAVRUNE_SHOTS_DIR to render";
  guildAs("owner");
  service.on("GET", "/guilds/members",
             FakeReply::json(QJsonObject{{"members", QJsonArray{settingsMember("ann", "owner"),
                                                                settingsMember("bob", "admin", "Bobby"),
                                                                settingsMember("cem", "member")}}}));
  for (const int category : {0, 1}) {
    ServerSettingsPage* shown = nullptr;
    expectShots(saveShots({QStringLiteral("server_settings_%1").arg(category),
                           [&](QWidget* host) {
                             router->push("/guild/g1/settings");
                             auto* settings = qobject_cast<ServerSettingsPage*>(registry.buildPage(router->current()));
                             settings->setParent(host);
                             settings->categories()->select(category);
                             shown = settings;
                             return settings;
                           },
                           {QSize(820, 560), QSize(1200, 700)},
                           [&] { spinUntil([&] { return shown && !shown->loadedMembers().isEmpty(); }, 2000); }}),
                2);
  }
}
