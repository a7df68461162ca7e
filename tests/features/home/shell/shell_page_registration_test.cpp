/*
 * Builds pages through the app's own route registrations and checks what they were given: the
 * user, the app bar, the guild's idle settings and the way back. The fixture registers the pages
 * over a signed-in session; build() then pushes a location and asks the registry for the page of
 * the router's current entry. A reply has to be set before the load that reads it. Tests of a
 * channel also load the guild list and spin until the pane holds the channel's page.
 */
#include "app/page_builders.h"
#include "core/router/page_registry.h"
#include "core/router/router.h"
#include "core/session/session_notifier.h"
#include "features/community/guilds/guilds_providers.h"
#include "features/community/guilds/presentation/controllers/guilds_controller.h"
#include "features/home/shell/home_shell_env.h"
#include "features/home/shell/presentation/pages/channel_pane.h"
#include "features/home/shell/presentation/pages/discover_servers_page.h"
#include "features/home/shell/presentation/pages/hub_page.h"
#include "features/home/shell/presentation/controllers/discover_controller.h"
#include "features/home/shell/shell_providers.h"
#include "core/voice_session/voice_session.h"
#include "features/voice/voice/presentation/pages/voice_channel_page.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// The shell's routes as the running client registers them, over a session
// signed in as "ann".
class ShellPageRegistrationTest : public HomeShellEnv {
 protected:
  ShellPageRegistrationTest() {
    usePrefs({});
    session = std::make_unique<SessionNotifier>([](QString) -> QCoro::Task<int> { co_return 200; });
    router = std::make_unique<Router>(*session);
    registerAppPages(registry, *router, *session);
    session->signIn("ann", "tok");
    QApplication::processEvents();
  }
  // The pages were registered with the router and the session, and the router was constructed from
  // the session, so they are taken down in that order: page, router, session.
  ~ShellPageRegistrationTest() override {
    releaseHomeShell();
    page.reset();
    router.reset();
    session.reset();
  }

  // The fixture owns the returned page, and the next call deletes it, so a pointer from an earlier
  // build() must not be used again. push() leaves the entry beneath in place, which lets the page
  // be popped.
  QWidget* build(const QString& location) {
    router->push(location);
    QApplication::processEvents();
    page.reset(registry.buildPage(router->current()));
    return page.get();
  }

  PageRegistry registry;
  std::unique_ptr<SessionNotifier> session;
  std::unique_ptr<Router> router;
  std::unique_ptr<QWidget> page;
};

}  // namespace

// The chat, voice and forum pages get the frame's signed-in user, never the
// stored "curUser" preference (which another account may have changed).
TEST_F(ShellPageRegistrationTest, TheChannelPaneTakesTheSessionsUser) {
  // The stored name is made to differ from the session's, so a pane that read the preference would
  // fail here.
  Prefs::setString("curUser", "mallory");
  auto* pane = qobject_cast<ChannelPane*>(build("/channels/g1/c1"));
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->username(), "ann");
}

TEST_F(ShellPageRegistrationTest, AChannelFromThePaneHasTheAppBarWithTopicAndPurge) {
  QJsonObject guild = guildJson("g1", {{"c1", "text"}}, "owner");
  // Qt's JSON values are handed out as copies, so the topic is put into c1 and each level is then
  // written back into the one above it.
  QJsonArray channels = guild.value("channels").toArray();
  QJsonObject c1 = channels[0].toObject();
  c1.insert("topic", "Plans for the weekend");
  channels[0] = c1;
  guild.insert("channels", channels);
  service.on("GET", "/guilds", FakeReply::json(QJsonArray{guild}));
  service.on("GET", "/messages", FakeReply::json(QJsonObject{{"messages", QJsonArray{}}}));
  service.on("GET", "/presence/typing/list", FakeReply::json(QJsonObject{{"typing", QJsonArray{}}}));
  auto* pane = qobject_cast<ChannelPane*>(build("/channels/g1/c1"));
  ASSERT_NE(pane, nullptr);
  // The load is awaited here so that the wait below does not depend on whether building the pane
  // started one.
  await(appContainer().read(guildsControllerProvider)->load());
  QWidget* chat = nullptr;
  ASSERT_TRUE(spinUntil([&] {
    chat = pane->findChild<QWidget*>("text-c1");
    return chat != nullptr;
  }));
  EXPECT_TRUE(chat->findChild<QWidget*>("chatAppBar"));
  EXPECT_FALSE(chat->findChild<QWidget*>("chatHeaderStrip"));
  ASSERT_TRUE(chat->findChild<QLabel*>("chatTopic"));
  EXPECT_EQ(chat->findChild<QLabel*>("chatTopic")->text(), "Plans for the weekend");
  EXPECT_TRUE(chat->findChild<QToolButton*>("act_purge"));
}

TEST_F(ShellPageRegistrationTest, HubAndDiscoverAreTheShellsOwnPages) {
  EXPECT_NE(qobject_cast<HubPage*>(build("/hub")), nullptr);
  service.on("GET", "/guilds/discover", FakeReply::json(QJsonObject{{"guilds", QJsonArray{}}}));
  EXPECT_NE(qobject_cast<DiscoverServersPage*>(build("/discover")), nullptr);
}

// A join from the directory closes it and the frame's list is loaded again,
// so the new guild is on the rail.
TEST_F(ShellPageRegistrationTest, AJoinClosesTheDirectoryAndReloadsTheFrame) {
  service.on("GET", "/guilds/discover",
             FakeReply::json(QJsonObject{{"guilds", QJsonArray{QJsonObject{{"name", "x"}, {"inviteCode", "X1"}}}}}));
  service.on("POST", "/guilds/join", FakeReply::json(QJsonObject{{"id", "g5"}}));
  auto frameState = homeShellFor("ann", "tok");
  settle();
  // go() sets the entry that stays under the pushed directory: canPop() is true while the
  // directory is open and false once the join has closed it.
  router->go("/");
  auto* directory = qobject_cast<DiscoverServersPage*>(build("/discover"));
  ASSERT_NE(directory, nullptr);
  ASSERT_TRUE(router->canPop());
  settle();
  // Set after the frame's state has settled, so g5 can reach it only through a load made after
  // this point.
  service.on("GET", "/guilds", FakeReply::json(QJsonArray{guildJson("g5", {{"c5"}})}));
  await(directory->controller().join("X1"));
  settle();
  EXPECT_FALSE(router->canPop());
  EXPECT_TRUE(frameState->guildById("g5").has_value());
}

// A voice or stage channel opens the voice page with the guild's idle rules,
// and leaving it returns to the guild.
TEST_F(ShellPageRegistrationTest, AVoiceChannelOpensTheVoicePageWithTheGuildsAfkRules) {
  // v9 is not among the guild's channels; the page is expected to get the idle channel's id as it
  // stands in the guild's record.
  QJsonObject guild = guildJson("g1", {{"c1", "text"}, {"v1", "stage"}});
  guild.insert("afkChannel", "v9");
  guild.insert("afkTimeout", 15);
  service.on("GET", "/guilds", FakeReply::json(QJsonArray{guild}));
  auto* pane = qobject_cast<ChannelPane*>(build("/channels/g1/v1"));
  ASSERT_NE(pane, nullptr);
  await(appContainer().read(guildsControllerProvider)->load());
  VoiceChannelPage* voice = nullptr;
  ASSERT_TRUE(spinUntil([&] {
    voice = qobject_cast<VoiceChannelPage*>(pane->page());
    return voice != nullptr;
  }));
  EXPECT_EQ(voice->objectName(), "voice-v1");
  const VoiceChannelPage::Params& p = voice->params();
  EXPECT_EQ(p.channelId, "v1");
  // The test sets neither name; both come from guildJson.
  EXPECT_EQ(p.channelName, "ch-v1");
  EXPECT_EQ(p.guildName, "Guild g1");
  EXPECT_EQ(p.username, "ann");
  EXPECT_EQ(p.token, "tok");
  EXPECT_EQ(p.afkChannelId, "v9");
  EXPECT_EQ(p.afkTimeoutMin, 15);
  EXPECT_TRUE(p.isStage);
  EXPECT_TRUE(p.embedded);
  // The assertion ends the test before an empty callback could be called.
  ASSERT_TRUE(p.onLeave);
  p.onLeave();
  QApplication::processEvents();
  EXPECT_EQ(router->current().location, "/channels/g1");
  // The voice session is reached through a shared instance that the fixture's destructor does not
  // touch, so the test leaves it itself.
  await(VoiceSession::instance().leave());
}
