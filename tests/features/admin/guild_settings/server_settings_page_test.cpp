/*
 * Tests the server settings page as the app reaches it: guildAs loads a guild for a role, open
 * pushes the route and builds the page through the registry, and shown also selects the member
 * block and waits for its members. From there the tests cover what each role sees, member loading
 * and paging, gateway updates, the dialogs with their requests, and the embedded admin lists.
 * Replies come from the scripted service, and each must be registered before the step that asks
 * for it. The fixture owns one page at a time, so opening another deletes the last and ends the
 * use of pointers into it.
 */
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/server_settings_page.h"

#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/admin_list_page.h"
#include "features/admin/guild_settings/presentation/pages/guild_admin_pages/server_settings_dialogs.h"

#include "app/page_builders.h"
#include "core/di/providers.h"
#include "core/realtime/gateway_client.h"
#include "core/realtime/gw_event.h"
#include "core/realtime/identity_store.h"
#include "core/router/page_registry.h"
#include "core/router/router.h"
#include "core/session/session_notifier.h"
#include "features/community/guilds/guilds_providers.h"
#include "features/community/guilds/presentation/controllers/guilds_controller.h"
#include "features/home/shell/home_shell_env.h"
#include "features/home/shell/presentation/controllers/shell_ports.h"
#include "features/home/shell/shell_providers.h"
#include "shared/view_shots.h"
#include "shared/widgets/lazy_row_list.h"
#include "shared/widgets/pane_parts.h"
#include "shared/widgets/settings_sidebar.h"
#include "support/client_replies.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QJsonArray>
#include <QLabel>
#include <QLayout>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// An empty nickname is still sent as a field. Tests that need a member without role or nickname
// build the object by hand.
QJsonObject settingsMember(const char* username, const char* role, const char* nickname = "") {
  return QJsonObject{{"username", username}, {"role", role}, {"nickname", nickname}};
}

// The settings route as the running client registers it, signed in as "ann",
// over a guild list the service answers.
class ServerSettingsPageTest : public HomeShellEnv {
 protected:
  // The order counts: the router is built on the session, and the registered pages are given both.
  // Signing in comes last, so that the router is already there when the session changes.
  ServerSettingsPageTest() {
    usePrefs({});
    // The callback answers 200 straight away, so no real request takes part in the session's life.
    session = std::make_unique<SessionNotifier>([](QString) -> QCoro::Task<int> { co_return 200; });
    router = std::make_unique<Router>(*session);
    registerAppPages(registry, *router, *session);
    session->signIn("ann", "tok");
    QApplication::processEvents();
  }
  // Goes in reverse order of building: the page first, then the router it was opened through, then
  // the session the router refers to.
  ~ServerSettingsPageTest() override {
    page.reset();
    router.reset();
    session.reset();
  }

  // Loads the guild list with "g1" in the given role, channels included.
  void guildAs(const char* role) {
    // C1 sits under the category and v1 has no parent, which gives the three kinds of row the
    // channel tests compare.
    QJsonObject guild = guildJson("g1", {{"cat", "category"}, {"c1", "text", "cat"}, {"v1", "voice"}}, role);
    QJsonArray channels = guild.value("channels").toArray();
    // Qt's JSON values are copies, so the changed channel has to be put back into the array and
    // the array back into the guild.
    QJsonObject v1 = channels[2].toObject();
    v1.insert("private", true);
    channels[2] = v1;
    guild.insert("channels", channels);
    service.on("GET", "/guilds", FakeReply::json(QJsonArray{guild}));
    // Waits for the list to load, because the page takes its guild from what is already there when
    // the route is built.
    await(container->read(guildsControllerProvider)->refresh());
  }

  // Builds the page for the router's current place and hands it to the fixture. Null means the
  // route led to some other kind of page. The new page is built before the old one is deleted.
  ServerSettingsPage* open(const QString& location = "/guild/g1/settings") {
    router->push(location);
    QApplication::processEvents();
    page.reset(registry.buildPage(router->current()));
    return qobject_cast<ServerSettingsPage*>(page.get());
  }

  // The page shown at the usual size, its members loaded.
  ServerSettingsPage* shown(const char* role, QJsonArray members = {}) {
    guildAs(role);
    // Without members given, the earlier answer for this path stays as it is.
    if (!members.isEmpty()) service.on("GET", "/guilds/members", FakeReply::json(QJsonObject{{"members", members}}));
    ServerSettingsPage* settings = open();
    settings->resize(820, 560);
    // The member block is a category of its own, so it is selected before the page is shown.
    settings->categories()->select(int(settings->categoryKeys().indexOf("members")));
    settings->show();
    // The spinner goes once the load has ended. The result is not checked here; a test that needs
    // certain members checks them itself.
    spinUntil([&] { return !settings->findChild<QWidget*>("srv_members_spinner"); }, 2000);
    QApplication::processEvents();
    return settings;
  }

  // The open dialog of that name, once it is on screen.
  QDialog* dialogNamed(const char* name) const {
    QDialog* found = nullptr;
    // Closed dialogs may still be children of the window, so only a visible one counts. Null means
    // none appeared in time.
    spinUntil([&] {
      for (auto* d : page->window()->findChildren<QDialog*>(name)) {
        if (d->isVisible()) found = d;
      }
      return found != nullptr;
    });
    return found;
  }

  // Saves the safety dialog with the level and hours given (none: as shown);
  // answers the level and hours it opened with.
  QPair<int, QString> saveSafety(std::optional<int> level, const QString& hours) {
    // The tile is found as a plain widget without a click() of its own, so a real mouse event is
    // sent.
    QTest::mouseClick(page->findChild<QWidget*>("srv_safety_tile"), Qt::LeftButton);
    QDialog* dialog = dialogNamed("safety_dialog");
    // A level of -1 matches no expected pair, so a missing dialog shows up as a failed comparison
    // in the caller.
    if (!dialog) return {-1, "no dialog"};
    auto* combo = dialog->findChild<QComboBox*>("safety_level");
    auto* field = dialog->findChild<QLineEdit*>("safety_hours");
    // Read before the fields are changed, as callers check what the dialog opened with.
    const QPair<int, QString> opened{combo->currentData().toInt(), field->text()};
    // The level is looked up by the entry's data, so it does not have to equal its position in the
    // box.
    if (level) combo->setCurrentIndex(combo->findData(*level));
    field->setText(hours);
    // Only the click is handled here; a caller that needs the service's answer has to wait for it.
    dialog->findChild<QPushButton*>("safety_ok")->click();
    QApplication::processEvents();
    return opened;
  }

  // Gives the title of each row that carries a username, in the order the widgets were added.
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
  // The shell must offer the same route that the page is registered under, or its menu would lead
  // nowhere.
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
  // The lists shrink with the role: an admin loses srv_overview, and a plain member loses
  // rules_screening as well. The order counts too, since the first entry is the one the page opens
  // on.
  const QList<Case> cases{
      {"owner", "owner", "/guild/g1/settings", {"srv_overview", "rules_screening", "invite_links", "roles", "AutoMod", "events", "webhooks2", "audit_log2", "ban", "bots_h", "nickname", "channels", "members"}},
      {"admin", "admin", "/guild/g1/settings", {"rules_screening", "invite_links", "roles", "AutoMod", "events", "webhooks2", "audit_log2", "ban", "bots_h", "nickname", "channels", "members"}},
      {"member", "member", "/guild/g1/settings", {"invite_links", "roles", "AutoMod", "events", "webhooks2", "audit_log2", "ban", "bots_h", "nickname", "channels", "members"}},
      // A guild the list does not hold opens as its id alone, with no role.
      {"unknown guild", "owner", "/guild/g9/settings", {"invite_links", "roles", "AutoMod", "events", "webhooks2", "audit_log2", "ban", "bots_h", "nickname", "channels", "members"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The role lives in the guild list, so each case loads it again before the page is built.
    guildAs(c.role);
    ServerSettingsPage* settings = open(c.location);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->categoryKeys(), c.keys);
    EXPECT_EQ(settings->categories()->categoryCount(), c.keys.size());
    // Index 0 is a different category for each list, such as srv_overview for the owner and
    // invite_links for a member.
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
  // The category's name is shown in capitals, the names of the channels as they are.
  EXPECT_EQ(names, QStringList({"CH-CAT", "ch-c1", "ch-v1"}));
  // The left margin tells the levels apart: 0 for a category, 36 for a channel inside one, and 16
  // for a channel with no parent.
  EXPECT_EQ(rows[0]->layout()->contentsMargins().left(), 0);
  EXPECT_EQ(rows[1]->layout()->contentsMargins().left(), 36);
  EXPECT_EQ(rows[2]->layout()->contentsMargins().left(), 16);
  // Only v1 was marked private in guildAs, so only its row carries the sign.
  EXPECT_EQ(rows[1]->findChild<QLabel*>("srv_channel_private"), nullptr);
  EXPECT_NE(rows[2]->findChild<QLabel*>("srv_channel_private"), nullptr);

  // Each row's buttons in the order they stand, from the leading edge.
  const auto buttonsOf = [](QWidget* row) {
    QStringList out;
    // Goes through the layout, not findChildren, because the layout gives the order on screen.
    // Labels and spacers give no QToolButton and are skipped.
    for (int i = 0; i < row->layout()->count(); ++i) {
      if (auto* b = qobject_cast<QToolButton*>(row->layout()->itemAt(i)->widget())) {
        // Cuts the common prefix off, so srv_channel_up becomes "up".
        out << b->objectName().mid(QStringLiteral("srv_channel_").size());
      }
    }
    return out;
  };
  // A category cannot go into a category, so it lacks that button, and it has no privacy or
  // permissions either.
  EXPECT_EQ(buttonsOf(rows[0]), QStringList({"up", "down", "edit", "delete"})) << "a category";
  EXPECT_EQ(buttonsOf(rows[1]), QStringList({"category", "up", "down", "edit", "privacy", "permissions", "lock",
                                             "announce", "delete"}))
      << "a text channel";
  // The voice row lacks lock and announce, which the text row has.
  EXPECT_EQ(buttonsOf(rows[2]), QStringList({"category", "up", "down", "edit", "privacy", "permissions", "delete"}))
      << "a voice channel";
  // The heading says how order and locks are changed.
  QWidget* body = settings->findChild<QWidget*>("srv_channels_body");
  ASSERT_NE(body, nullptr);
  QStringList texts;
  for (QLabel* l : body->findChildren<QLabel*>()) texts << l->text();
  // The heading is put together from the same translations as on the page, so the test holds in
  // any language.
  EXPECT_TRUE(texts.contains(t("channels") + " (" + t("change") + ": ↑↓ / 🔒)")) << texts.join('|').toStdString();
}

TEST_F(ServerSettingsPageTest, MembersLoadForThisGuildAndReloadOnlyOnItsOwnUpdates) {
  guildAs("owner");
  service.on("GET", "/guilds/members",
             FakeReply::json(QJsonObject{{"members", QJsonArray{settingsMember("ann", "owner"),
                                                                settingsMember("bob", "admin", "Bobby"),
                                                                QJsonObject{{"username", "cem"}}}}}));
  // Drops the requests made by guildAs, so the counts below are those of the page.
  service.clearLog();
  ServerSettingsPage* settings = open();
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(spinUntil([&] { return settings->loadedMembers().size() == 3; }));
  // The members are asked for by the guild id taken from the route.
  EXPECT_EQ(service.last("GET", "/guilds/members")->query.queryItemValue("guildId"), "g1");
  QApplication::processEvents();
  // With a nickname, the username follows in brackets; without one, it stands alone. Cem has
  // neither nickname nor role in the reply.
  EXPECT_EQ(memberTitles(), QStringList({"ann", "Bobby (@bob)", "cem"}));
  const QList<QWidget*> rows = settings->findChildren<QWidget*>("srv_member_row");
  ASSERT_EQ(rows.size(), 3);
  EXPECT_NE(rows[0]->findChild<QLabel*>("srv_member_shield"), nullptr);
  EXPECT_EQ(rows[2]->findChild<QLabel*>("srv_member_shield"), nullptr);
  // A member whose reply names no role is shown as "member".
  EXPECT_EQ(rows[2]->findChild<QLabel*>("srv_member_role")->text(), "member");
  EXPECT_EQ(settings->findChild<QLabel*>("srv_members_heading")->text(), t("members") + " (3)");

  // Taken from the same container as the page's, so an event emitted here reaches the page as a
  // real one would.
  std::shared_ptr<GatewayClient> gateway = container->read(gatewayClientProvider);
  struct Case {
    const char* name;
    GwEvent event;
    // The count is a running total over the cases, starting from the one load at opening: 1, 1, 2,
    // 3. The order of the cases therefore matters.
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
    // For the first two cases the count is right already and this returns at once, so the wait
    // that follows is what makes the final check mean something.
    spinUntil([&] { return service.count("GET", "/guilds/members") == c.loads; });
    // A load the event should not have caused has had its chance too.
    ASSERT_TRUE(spinUntilAnswered(*container->read(dioProvider)));
    EXPECT_EQ(service.count("GET", "/guilds/members"), c.loads);
  }
}

// This guild's update takes the service's channel list; a failed read keeps
// the rows there are.
TEST_F(ServerSettingsPageTest, AnUpdateOfThisGuildRedrawsTheChannelsInTheServicesOrder) {
  guildAs("owner");
  ServerSettingsPage* settings = open();
  ASSERT_NE(settings, nullptr);
  // Reads the labels anew on each call, since a redraw replaces what the rows show.
  const auto names = [&] {
    QStringList out;
    for (auto* l : settings->findChildren<QLabel*>("srv_channel_name")) out << l->text();
    return out;
  };
  ASSERT_EQ(names(), QStringList({"CH-CAT", "ch-c1", "ch-v1"}));
  // The new list differs in three ways: the category is gone, c2 is new, and v1 now comes first.
  service.on("GET", "/guilds",
             FakeReply::json(QJsonArray{guildJson("g1", {{"v1", "voice"}, {"c2", "text"}, {"c1", "text"}}, "owner")}));
  std::shared_ptr<GatewayClient> gateway = container->read(gatewayClientProvider);
  Q_EMIT gateway->event(GwEvent{"GUILD_UPDATE", "g1", "", {}});
  // The redraw follows a read of the guild list, so the test waits for the names themselves.
  ASSERT_TRUE(spinUntil([&] { return names() == QStringList({"ch-v1", "ch-c2", "ch-c1"}); }));
  service.on("GET", "/guilds", FakeReply::error("down", 503));
  // The number of reads so far is the base; waiting for more shows that the event did ask again
  // and failed.
  const int reads = service.count("GET", "/guilds");
  Q_EMIT gateway->event(GwEvent{"__ready", "", "", {}});
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/guilds") > reads; }));
  // Lets the page handle the failed reply before its rows are checked.
  QApplication::processEvents();
  EXPECT_EQ(names(), QStringList({"ch-v1", "ch-c2", "ch-c1"}));
}

// What the app already knows of a member (from the gateway or another page)
// comes before the member list's own fields, as everywhere else names show.
TEST_F(ServerSettingsPageTest, AMembersColourComesFromWhatTheAppKnowsOfThemFirst) {
  // The store is one object for the whole process, so it is cleared here and again at the end to
  // keep colours from crossing between tests.
  IdentityStore& identity = IdentityStore::instance();
  identity.clear();
  // Bob gets one colour in the store and another in the member list, so the row shows which source
  // wins.
  identity.seed("bob", std::nullopt, QStringLiteral("#112233"));
  QJsonObject bob = settingsMember("bob", "admin");
  bob.insert("color", "#ED4245");
  QJsonObject cem = settingsMember("cem", "member");
  // Cem has only a role colour, the last choice when neither the store nor the color field has
  // one.
  cem.insert("roleColor", "#57F287");
  QJsonObject dan = settingsMember("dan", "member");
  // Dan has both fields and nothing in the store; color must win over roleColor.
  dan.insert("color", "#FEE75C");
  dan.insert("roleColor", "#57F287");
  ServerSettingsPage* settings = shown("owner", QJsonArray{bob, cem, dan});
  const struct {
    const char* username;
    // The expected values are in small letters because QColor::name() writes its hex digits that
    // way, whatever the reply used.
    const char* colour;
  } cases[] = {{"bob", "#112233"}, {"cem", "#57f287"}, {"dan", "#fee75c"}};
  const QList<QWidget*> rows = settings->findChildren<QWidget*>("srv_member_row");
  ASSERT_EQ(rows.size(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i].username);
    EXPECT_EQ(rows[i]->property("username").toString(), cases[i].username);
    auto* title = rows[i]->findChild<QLabel*>("srv_member_title");
    EXPECT_EQ(title->palette().color(QPalette::WindowText).name().toStdString(), cases[i].colour);
    auto* picture = rows[i]->findChild<ShellAvatar*>();
    ASSERT_NE(picture, nullptr);
    // The picture is filled with the same colour as the name, so both must follow the same choice.
    EXPECT_EQ(picture->fill().name().toStdString(), cases[i].colour);
  }
  identity.clear();
}

TEST_F(ServerSettingsPageTest, MemberMenusFollowTheViewersRoleAndTheOwnersRowHasOnlyAShield) {
  const QJsonArray members{settingsMember("ann", "owner"), settingsMember("bob", "admin"),
                           QJsonObject{{"username", "cem"}}};
  struct Case {
    const char* viewer;
    QList<QStringList> menus;  // per row: the values offered; empty: no menu
  };
  // Row 0 is the owner and never has a menu, whoever looks. An admin gets neither "role" nor
  // "transfer", and a plain member gets no menu at all.
  const QList<Case> cases{
      {"owner", {{}, {"role", "timeout", "kick", "ban", "transfer"}, {"role", "timeout", "kick", "ban", "transfer"}}},
      {"admin", {{}, {"timeout", "kick", "ban"}, {"timeout", "kick", "ban"}}},
      {"member", {{}, {}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.viewer);
    // Each case builds a new page, so the rows must be looked up again after it.
    ServerSettingsPage* settings = shown(c.viewer, members);
    const QList<QWidget*> rows = settings->findChildren<QWidget*>("srv_member_row");
    ASSERT_EQ(rows.size(), 3);
    for (int i = 0; i < rows.size(); ++i) {
      QStringList values;
      if (auto* button = rows[i]->findChild<QToolButton*>("srv_member_menu")) {
        // The values read here are the ones that runMemberAction takes, not the translated texts.
        for (QAction* a : button->menu()->actions()) values << a->data().toString();
      }
      EXPECT_EQ(values, c.menus[i]) << "row " << i;
    }
    EXPECT_NE(rows[0]->findChild<QLabel*>("srv_member_shield"), nullptr);
  }
  // The owner's switch names the step it takes.
  ServerSettingsPage* settings = shown("owner", members);
  const QList<QWidget*> rows = settings->findChildren<QWidget*>("srv_member_row");
  // Bob is an admin, so the step offered is down to member; cem has no role and is offered the
  // step up.
  EXPECT_EQ(rows[1]->findChild<QToolButton*>("srv_member_menu")->menu()->actions().at(0)->text(), t("make_member"));
  EXPECT_EQ(rows[2]->findChild<QToolButton*>("srv_member_menu")->menu()->actions().at(0)->text(), t("make_admin"));
}

// A second save of the safety dialog starts from the first one's values, so
// it keeps what it does not change; a refused save leaves them as they were.
TEST_F(ServerSettingsPageTest, TheSafetyDialogReopensFromWhatWasSaved) {
  // An admin is enough to change the safety settings; the owner is not needed.
  ServerSettingsPage* settings = shown("admin");
  service.on("POST", "/guilds/safety", FakeReply::empty(204));
  // Nothing is stored yet, so the dialog opens at level 0 and 0 hours.
  EXPECT_EQ(saveSafety(2, "48"), (QPair<int, QString>{0, "0"}));
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/guilds/safety") == 1; }));
  // The reply must have reached the page's copy of the guild, because the next dialog opens from
  // that copy.
  ASSERT_TRUE(spinUntil([&] { return settings->guild().verificationLevel() == 2; }));
  // Only the hours change the second time.
  EXPECT_EQ(saveSafety(std::nullopt, "72"), (QPair<int, QString>{2, "48"}));
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/guilds/safety") == 2; }));
  // Both values are sent even though only the hours changed: the level of 2 is the one kept from
  // the first save.
  EXPECT_EQ(service.last("POST", "/guilds/safety")->json,
            QJsonValue(QJsonObject{{"guild", "g1"}, {"verificationLevel", 2}, {"minAccountAgeHours", 72}}));
  ASSERT_TRUE(spinUntil([&] { return settings->guild().minAccountAgeHours() == 72; }));
  service.on("POST", "/guilds/safety", FakeReply::error("missing permission", 403));
  saveSafety(3, "1");
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/guilds/safety") == 3; }));
  // Gives the refusal time to be handled before the dialog opens again.
  QApplication::processEvents();
  // The refused 3 and "1" have left no trace: the dialog opens with the last accepted values, 2
  // and "72".
  EXPECT_EQ(saveSafety(std::nullopt, "72"), (QPair<int, QString>{2, "72"}));
}

TEST_F(ServerSettingsPageTest, SafetyHoursThatAreNotAWholeNumberSendNothing) {
  ServerSettingsPage* settings = shown("owner");
  ASSERT_NE(settings, nullptr);
  service.on("POST", "/guilds/safety", FakeReply::empty(204));
  // Letters, nothing, a negative number and a fraction: each is refused before a request is made.
  for (const char* hours : {"abc", "", "-5", "4.5"}) {
    SCOPED_TRACE(hours);
    saveSafety(1, hours);
  }
  // Cancelling sends nothing either, whatever was chosen.
  QTest::mouseClick(page->findChild<QWidget*>("srv_safety_tile"), Qt::LeftButton);
  QDialog* dialog = dialogNamed("safety_dialog");
  ASSERT_NE(dialog, nullptr);
  // A choice is made before cancelling, so the dialog does have a change it could have sent.
  dialog->findChild<QComboBox*>("safety_level")->setCurrentIndex(3);
  dialog->findChild<QPushButton*>("safety_cancel")->click();
  // Blanks around the number are allowed and dropped, so this save goes out with 48.
  saveSafety(1, " 48 ");
  // A count of one after a valid save shows that the four bad values and the cancelled dialog sent
  // nothing.
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/guilds/safety") == 1; }));
  EXPECT_EQ(service.last("POST", "/guilds/safety")->json,
            QJsonValue(QJsonObject{{"guild", "g1"}, {"verificationLevel", 1}, {"minAccountAgeHours", 48}}));
}

TEST_F(ServerSettingsPageTest, RenameSendsOnceAndTheCopyFollowsOnlyAnAcceptedName) {
  ServerSettingsPage* settings = shown("owner");
  // Held, so that a second press can fall between the request and its reply.
  service.on("POST", "/guilds/rename", FakeReply::held());
  auto* field = settings->findChild<QLineEdit*>("srv_name_field");
  auto* save = settings->findChild<QPushButton*>("srv_name_save");
  EXPECT_EQ(field->text(), "Guild g1");
  field->setText("  Kervan ");
  save->click();
  // Called directly, because a click on the disabled button would do nothing and would not test
  // the method's own check.
  settings->rename();  // a second press while the first is out
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  EXPECT_FALSE(save->isEnabled());
  service.releaseHeld(FakeReply::empty(204));
  // The button comes back on once the reply is handled, which makes it the sign to wait for.
  ASSERT_TRUE(spinUntil([&] { return save->isEnabled(); }));
  EXPECT_EQ(service.count("POST", "/guilds/rename"), 1);
  // The blanks around the typed name are gone in the request, and the guild takes the trimmed name
  // as well.
  EXPECT_EQ(service.last("POST", "/guilds/rename")->json, QJsonValue(QJsonObject{{"guildId", "g1"}, {"name", "Kervan"}}));
  EXPECT_EQ(settings->guild().name(), "Kervan");
  service.on("POST", "/guilds/rename", FakeReply::error("missing permission", 403));
  field->setText("Başka");
  save->click();
  // Waits for the button too: the count rises when the request arrives, before the page has
  // handled the refusal.
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/guilds/rename") == 2 && save->isEnabled(); }));
  EXPECT_EQ(settings->guild().name(), "Kervan");
  // After a refusal the typed text stays in the field, so the user can try again without typing it
  // anew.
  EXPECT_EQ(field->text(), "Başka");
}

TEST_F(ServerSettingsPageTest, ANicknameOfBlanksIsSentEmptyAndTheMembersReload) {
  ServerSettingsPage* settings = shown("member");
  service.on("POST", "/guilds/members/nickname", FakeReply::empty(204));
  // Counted from here, since the members were already loaded once when the page opened.
  const int loads = service.count("GET", "/guilds/members");
  QTest::mouseClick(settings->findChild<QWidget*>("srv_nickname_tile"), Qt::LeftButton);
  QDialog* dialog = dialogNamed("text_prompt");
  ASSERT_NE(dialog, nullptr);
  dialog->findChild<QLineEdit*>("text_prompt_field")->setText("   ");
  dialog->findChild<QPushButton*>("text_prompt_ok")->click();
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/guilds/members") == loads + 1; }));
  // Three blanks are trimmed to nothing and still sent: an empty nickname is a valid value here,
  // not a reason to stop.
  EXPECT_EQ(service.last("POST", "/guilds/members/nickname")->json,
            QJsonValue(QJsonObject{{"guildId", "g1"}, {"nickname", ""}}));
}

TEST_F(ServerSettingsPageTest, EachMemberActionAsksThenSendsItsRequest) {
  struct Case {
    const char* value;
    const char* dialog;  // empty: asks nothing
    // May be empty, as in the "role" case, so it is called only when a dialog is named.
    std::function<void(QDialog*)> answer;
    const char* path;
    QJsonObject body;
    // True where the action changes who is in the list or what a row says; a timeout changes
    // neither, so it must not load again.
    bool reloads;
  };
  // Makes an answer that presses one named button. The name is kept as a pointer, which works
  // because the callers pass string literals.
  const auto click = [](const char* name) { return [name](QDialog* d) { d->findChild<QPushButton*>(name)->click(); }; };
  // The number in a timeout button's name is the number of minutes sent, and 0 is a request like
  // the others.
  const QList<Case> cases{
      {"role", "", {}, "/guilds/members/role", {{"guildId", "g1"}, {"username", "bob"}, {"role", "member"}}, true},
      {"timeout", "timeout_dialog", click("timeout_option_0"), "/guilds/members/timeout",
       {{"guildId", "g1"}, {"username", "bob"}, {"minutes", 0}}, false},
      {"timeout", "timeout_dialog", click("timeout_option_600"), "/guilds/members/timeout",
       {{"guildId", "g1"}, {"username", "bob"}, {"minutes", 600}}, false},
      {"kick", "confirmActionDialog", click("confirmOk"), "/guilds/members/kick",
       {{"guildId", "g1"}, {"username", "bob"}}, true},
      {"ban", "ban_dialog",
       [](QDialog* d) {
         // The blanks show that the reason is trimmed: "  spam " goes out as "spam".
         d->findChild<QLineEdit*>("ban_reason")->setText("  spam ");
         d->findChild<QPushButton*>("ban_ok")->click();
       },
       "/guilds/members/ban", {{"guildId", "g1"}, {"username", "bob"}, {"reason", "spam"}}, true},
      {"transfer", "transfer_dialog", click("transfer_ok"), "/guilds/transfer", {{"guildId", "g1"}, {"username", "bob"}},
       true},
  };
  // One page serves all the cases, and each is given bob as an admin, whatever the cases before it
  // did. That is why "role" sends "member".
  ServerSettingsPage* settings = shown("owner", QJsonArray{settingsMember("ann", "owner"), settingsMember("bob", "admin")});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " " + c.path);
    service.on("POST", c.path, FakeReply::empty(204));
    // Both counts are taken anew for each case, because the two timeout cases share a path and
    // earlier cases may have loaded the members.
    const int sent = service.count("POST", c.path);
    const int loads = service.count("GET", "/guilds/members");
    settings->runMemberAction(c.value, settingsMember("bob", "admin"));
    // Tests the first character, so an empty string means the action asks nothing.
    if (*c.dialog) {
      QDialog* dialog = dialogNamed(c.dialog);
      ASSERT_NE(dialog, nullptr);
      c.answer(dialog);
    }
    ASSERT_TRUE(spinUntil([&] { return service.count("POST", c.path) == sent + 1; }));
    EXPECT_EQ(service.last("POST", c.path)->json, QJsonValue(c.body));
    if (c.reloads) {
      EXPECT_TRUE(spinUntil([&] { return service.count("GET", "/guilds/members") > loads; }));
    } else {
      // The action's reply is handled, and whatever that sends is answered.
      ASSERT_TRUE(spinUntilAnswered(*container->read(dioProvider)));
      // Only worth checking after the wait above; straight after the click, a wrong load might not
      // have been sent yet.
      EXPECT_EQ(service.count("GET", "/guilds/members"), loads);
    }
  }
}

// Two presses of "load_more" fetch the next page once; a first-page load
// started meanwhile wins over the later page's reply.
TEST_F(ServerSettingsPageTest, OneLoadMoreAtATimeAndAFirstPageLoadDropsItsReply) {
  guildAs("owner");
  // Answers by the query: a request with "after" is held, and one without gets the first page with
  // the cursor "p2". Both kinds can then be in flight in the order the test needs.
  service.on("GET", "/guilds/members", [](const RecordedRequest& r) {
    if (r.query.hasQueryItem("after")) return FakeReply::held();
    return FakeReply::json(QJsonObject{{"members", QJsonArray{settingsMember("ann", "owner")}}, {"nextCursor", "p2"}});
  });
  ServerSettingsPage* settings = open();
  settings->resize(820, 560);
  settings->categories()->select(int(settings->categoryKeys().indexOf("members")));
  settings->show();
  ASSERT_TRUE(spinUntil([&] { return settings->loadedMembers().size() == 1; }));
  QApplication::processEvents();
  auto* more = settings->findChild<QPushButton*>("srv_members_load_more");
  // The cursor in the first reply says that more members follow, so the button is offered.
  ASSERT_TRUE(more->isVisibleTo(settings));
  more->click();
  // The first press is still unanswered, so this one must not send anything.
  more->click();
  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  // Gives a second request, had there been one, the chance to show up before it is counted.
  QApplication::processEvents();
  EXPECT_EQ(service.heldCount(), 1);
  // The cursor of the last reply is passed back as it was received.
  EXPECT_EQ(service.last("GET", "/guilds/members")->query.queryItemValue("after"), "p2");
  // A reload from the first page, then the held page arrives.
  const int loads = service.count("GET", "/guilds/members");
  // False asks for the first page again instead of the next one, which makes the held reply out of
  // date.
  settings->loadMembers(false);
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/guilds/members") == loads + 1; }));
  QApplication::processEvents();
  // Bob arrives late. Adding him would make two members, so the size of 1 below shows that his
  // page was dropped.
  service.releaseHeld(FakeReply::json(QJsonObject{{"members", QJsonArray{settingsMember("bob", "member")}}}));
  ASSERT_TRUE(spinUntilAnswered(*container->read(dioProvider)));
  EXPECT_EQ(settings->loadedMembers().size(), 1);
}

TEST_F(ServerSettingsPageTest, TheSearchShowsFromSixMembersAndHidesLoadMore) {
  // Five is the last size without a search field; one member more brings it up.
  QJsonArray five;
  for (const char* name : {"ann", "bob", "cem", "dilek", "eda"}) five.append(settingsMember(name, "member"));
  ServerSettingsPage* settings = shown("member", five);
  EXPECT_FALSE(settings->findChild<QLineEdit*>("srv_member_search")->isVisibleTo(settings));
  // The copy leaves the array of five as it was, so the two lists differ only by the sixth member.
  QJsonArray six = five;
  six.append(settingsMember("Ferhat", "member", "Fero"));
  service.on("GET", "/guilds/members", FakeReply::json(QJsonObject{{"members", six}, {"nextCursor", "p2"}}));
  // Loads into the page that is already open, so the search field has to appear without the page
  // being rebuilt.
  settings->loadMembers(false);
  ASSERT_TRUE(spinUntil([&] { return settings->loadedMembers().size() == 6; }));
  QApplication::processEvents();
  auto* search = settings->findChild<QLineEdit*>("srv_member_search");
  auto* more = settings->findChild<QPushButton*>("srv_members_load_more");
  ASSERT_TRUE(search->isVisibleTo(settings));
  EXPECT_TRUE(more->isVisibleTo(settings));
  // Capitals find "Fero", so the search ignores case and looks at nicknames as well.
  search->setText("FERO");
  QApplication::processEvents();
  EXPECT_EQ(memberTitles(), QStringList({"Fero (@Ferhat)"}));
  // While a search is on, load more is hidden; it comes back when the field is cleared.
  EXPECT_FALSE(more->isVisibleTo(settings));
  search->setText("zz");
  QApplication::processEvents();
  // With no match, a text takes the place of the rows, so the block is not simply blank.
  EXPECT_TRUE(memberTitles().isEmpty());
  EXPECT_TRUE(settings->findChild<QLabel*>("srv_members_no_results")->isVisibleTo(settings));
  search->clear();
  QApplication::processEvents();
  EXPECT_EQ(memberTitles().size(), 6);
  EXPECT_TRUE(more->isVisibleTo(settings));
}

TEST_F(ServerSettingsPageTest, EmbeddedListsStartOnFirstOpeningAndHaveRoutesOfTheirOwn) {
  service.on("GET", "/guilds/roles", FakeReply::json(QJsonObject{{"roles", QJsonArray{}}}));
  service.on("GET", "/guilds/invites", FakeReply::json(QJsonObject{{"invites", QJsonArray{}}}));
  service.on("GET", "/guilds/automod", FakeReply::json(QJsonObject{{"rules", QJsonArray{}}}));
  ServerSettingsPage* settings = shown("owner");
  // The page is open on its members, and none of the three lists has been asked for yet.
  for (const char* path : {"/guilds/roles", "/guilds/invites", "/guilds/automod"}) EXPECT_EQ(service.count("GET", path), 0) << path;

  const struct {
    const char* key;
    const char* path;
    const char* page;
  } lists[] = {{"roles", "/guilds/roles", "roles_page"},
               {"invite_links", "/guilds/invites", "invites_page"},
               {"AutoMod", "/guilds/automod", "automod_page"}};
  for (const auto& l : lists) {
    SCOPED_TRACE(l.key);
    // Opening the category is what builds its list and starts the first load.
    settings->categories()->select(int(settings->categoryKeys().indexOf(l.key)));
    ASSERT_TRUE(spinUntil([&] { return service.count("GET", l.path) == 1; }));
    auto* list = settings->findChild<AdminListPage*>(l.page);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->embedded());
    // Inside the settings the list has no app bar, as the page around it has its own; opened by
    // its route below, it must have one.
    EXPECT_EQ(list->findChild<QWidget*>("page_app_bar"), nullptr);
    EXPECT_EQ(list->guildId(), "g1");
  }
  // Opening a category again keeps its page: nothing is read again.
  settings->categories()->select(int(settings->categoryKeys().indexOf("members")));
  settings->categories()->select(int(settings->categoryKeys().indexOf("roles")));
  QApplication::processEvents();
  EXPECT_EQ(service.count("GET", "/guilds/roles"), 1);

  for (const auto& l : lists) {
    SCOPED_TRACE(l.page);
    // The path is the key in small letters, "AutoMod" giving "automod", except that "invite_links"
    // becomes "invites". The id is written as g%201 to check that the route decodes it to "g 1".
    router->push(QStringLiteral("/guild/g%201/") + (QLatin1String(l.key) == "invite_links" ? "invites" : QString::fromLatin1(l.key).toLower()));
    QApplication::processEvents();
    // Built without a parent, so the test owns the page and drops it at the end of each round.
    std::unique_ptr<QWidget> routed(registry.buildPage(router->current()));
    auto* list = qobject_cast<AdminListPage*>(routed.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->objectName(), l.page);
    EXPECT_FALSE(list->embedded());
    EXPECT_EQ(list->guildId(), "g 1");
    EXPECT_NE(list->findChild<QWidget*>("page_app_bar"), nullptr);
  }
}

// Ten thousand members open, scroll and filter with rows built only as the
// view nears them (bench/server_members_bench.cpp times the steps).
TEST_F(ServerSettingsPageTest, TenThousandMembersBuildRowsOnlyNearTheView) {
  QJsonArray many;
  // Names run from user00000 to user09999, always with five digits. Each seventh member from 0 on,
  // up to 9996, is called "Kervan", which makes 1429 of them.
  for (int i = 0; i < 10000; ++i) {
    many.append(settingsMember(QStringLiteral("user%1").arg(i, 5, 10, QLatin1Char('0')).toUtf8().constData(), "member",
                               i % 7 == 0 ? "Kervan" : ""));
  }
  ServerSettingsPage* settings = shown("owner", many);
  ASSERT_EQ(settings->loadedMembers().size(), 10000);
  auto* list = settings->findChild<LazyRowList*>("srv_member_list");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), 10000);
  // The list knows all 10000 rows but has built widgets for only a few batches of them.
  EXPECT_LE(list->built(), 3 * LazyRowList::kBatch);

  QScrollArea* scroll = nullptr;
  // Climbs from the list through its parents and stops at the nearest scroll area.
  for (QWidget* up = list; up && !scroll; up = up->parentWidget()) scroll = qobject_cast<QScrollArea*>(up);
  ASSERT_NE(scroll, nullptr);
  // Each step to the end builds the next rows, a few batches at most, never
  // the whole list.
  int growingSteps = 0;
  // The maximum is read again on each step, because newly built rows may move the end further
  // down.
  for (int step = 0; step < 30; ++step) {
    const int before = list->built();
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QApplication::processEvents();
    const int grown = list->built() - before;
    EXPECT_LE(grown, 3 * LazyRowList::kBatch) << "step " << step;
    // Counts the steps that built rows, so that one large jump followed by idle steps would not
    // pass.
    if (grown > 0) ++growingSteps;
  }
  EXPECT_GT(list->built(), 10 * LazyRowList::kBatch);
  // The upper bound shows that even 30 jumps to the end leave the list far from fully built.
  EXPECT_LT(list->built(), 40 * LazyRowList::kBatch);
  EXPECT_GE(growingSteps, 8);

  auto* search = settings->findChild<QLineEdit*>("srv_member_search");
  ASSERT_TRUE(search && search->isVisible());
  // Each search filters all the members and builds only the first rows of
  // what it finds.
  const struct {
    // "user0999" fits user09990 to user09999, so 10 rows. "user1" finds none, because each name
    // goes on with a 0 after "user".
    const char* text;
    int found;
  } searches[] = {{"kervan", 1429}, {"user0999", 10}, {"nobody", 0}, {"user1", 0}, {"kerv", 1429}};
  for (const auto& c : searches) {
    SCOPED_TRACE(c.text);
    search->setText(c.text);
    // Looked up again after each search, so the check does not depend on the earlier list still
    // being there.
    auto* filtered = settings->findChild<LazyRowList*>("srv_member_list");
    ASSERT_NE(filtered, nullptr);
    EXPECT_EQ(filtered->count(), c.found);
    // Never more rows than were found: for "user0999" the limit is 10 at most, and for "nobody" it
    // is 0.
    EXPECT_LE(filtered->built(), std::min(c.found, 3 * LazyRowList::kBatch));
  }
  search->setText("user09999");
  QApplication::processEvents();
  // Member 9999 is not a seventh one, since 9999 leaves 3 when divided by 7, so the title is the
  // bare username.
  EXPECT_EQ(memberTitles(), QStringList{"user09999"});
  // From one result back to 1429, so the list must grow again after a narrow search.
  search->setText("kervan");
  QApplication::processEvents();
  EXPECT_EQ(settings->findChild<LazyRowList*>("srv_member_list")->count(), 1429);
}

TEST_F(ServerSettingsPageTest, Shots) {
  // Fails when pictures were not asked for, so this test is meant to be run only through the
  // script it names.
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  guildAs("owner");
  // The replies for all the pictured categories are set before the loop, because each picture
  // builds its page anew.
  service.on("GET", "/guilds/members",
             FakeReply::json(QJsonObject{{"members", QJsonArray{settingsMember("ann", "owner"),
                                                                settingsMember("bob", "admin", "Bobby"),
                                                                settingsMember("cem", "member")}}}));
  service.on("GET", "/guilds/roles",
             FakeReply::json(QJsonObject{{"roles", QJsonArray{QJsonObject{{"id", 1}, {"name", "Yönetici"}, {"color", "#ED4245"}, {"permissions", 511}, {"hoist", true}},
                                                             QJsonObject{{"id", 2}, {"name", "Moderatör"}, {"color", "#57F287"}, {"permissions", 78}},
                                                             QJsonObject{{"id", 3}, {"name", "Oyuncu"}, {"permissions", 0}}}}}));
  service.on("GET", "/guilds/invites",
             FakeReply::json(QJsonObject{{"invites", QJsonArray{QJsonObject{{"code", "kervan"}, {"uses", 3}},
                                                                QJsonObject{{"code", "x7Yq2"}, {"maxUses", 10}, {"uses", 1}, {"expiresAt", "2026-07-01T00:00:00Z"}}}}}));
  service.on("GET", "/guilds/automod",
             FakeReply::json(QJsonObject{{"rules", QJsonArray{QJsonObject{{"id", 1}, {"keyword", "spam"}}, QJsonObject{{"id", 2}, {"keyword", "reklam"}}}}}));
  for (const char* key : {"srv_overview", "rules_screening", "invite_links", "roles", "AutoMod", "nickname", "members"}) {
    // Filled by the builder and read by the wait at the end of the spec, which holds the picture
    // back until that page has its members. Inside the loop it hides the fixture's method of the
    // same name.
    ServerSettingsPage* shown = nullptr;
    expectShots(saveShots({QStringLiteral("server_settings_%1").arg(QLatin1String(key)),
                           [&](QWidget* host) {
                             router->push("/guild/g1/settings");
                             auto* settings = qobject_cast<ServerSettingsPage*>(registry.buildPage(router->current()));
                             // The registry builds the page without a host, so it is moved into
                             // the host here, which then owns it.
                             settings->setParent(host);
                             settings->categories()->select(int(settings->categoryKeys().indexOf(QLatin1String(key))));
                             shown = settings;
                             return settings;
                           },
                           {QSize(820, 560), QSize(1200, 700)},
                           [&] { spinUntil([&] { return shown && !shown->loadedMembers().isEmpty(); }, 2000); }}),
                2);
  }
  expectShots(saveShots({"server_settings_safety_dialog",
                         [](QWidget* host) {
                           // Built directly with level 2 and 48 hours, so the picture needs
                           // neither a page nor a reply.
                           QDialog* dialog = buildSafetyDialog(host, 2, 48);
                           dialog->show();
                           return dialog;
                         }}));
}
