// The signed-in frame as the running client assembles it: the app's page
// builders, the shell ports they install and the router, over a loopback
// stand-in service. Every control is reached by clicks and keys; nothing is
// installed here that the app does not install itself.
#include "app/page_builders.h"
#include "core/router/page_registry.h"
#include "core/router/router.h"
#include "core/session/session_notifier.h"
#include "core/session/session_sync.h"
#include "core/sound/sound_fx.h"
#include "core/sound/sound_player.h"
#include "core/sound/soundboard_fx.h"
#include "core/voice_session/voice_session.h"
#include "features/chat/chat/presentation/controllers/chat_composer_model.h"
#include "features/chat/chat/presentation/pages/text_channel_page.h"
#include "features/chat/chat/presentation/views/message_delegate.h"
#include "features/chat/chat/presentation/views/message_list_model.h"
#include "features/chat/chat/presentation/views/message_list_view.h"
#include "features/community/server/presentation/server_ping_dialog.h"
#include "features/home/settings/presentation/pages/settings_page.h"
#include "features/home/shell/home_shell_env.h"
#include "features/home/shell/domain/onboarding.h"
#include "features/home/shell/presentation/pages/home_page.h"
#include "features/home/shell/presentation/pages/hub_page.h"
#include "features/home/shell/presentation/widgets/channel_tile.h"
#include "features/home/shell/shell_providers.h"
#include "features/home/shell/presentation/controllers/shell_ports.h"
#include "features/chat/threads/presentation/pages/thread_view_page.h"
#include "features/chat/threads/presentation/views/thread_message_list.h"
#include "shared/theme/theme.h"
#include "shared/view_shots.h"
#include "shared/widgets/pane_parts.h"
#include "support/user_click.h"
#include "shared/widgets/settings_sidebar.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QMenu>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tavrune;
using namespace tavrune::testing;

namespace {

// Finds a visible widget by object name, either a top-level window itself or a widget anywhere
// below one, and returns null when there is none. Most waits in these tests poll it, so null means
// "not up yet" rather than an error. Hidden widgets are passed over, so a dialog that was closed
// but not yet deleted does not match.
QWidget* visibleTopLevel(const QString& name) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == name && w->isVisible()) return w;
    // The search goes below each window because menus such as notificationMenu can live inside the
    // frame's own window instead of in a window of their own.
    for (QWidget* inner : w->findChildren<QWidget*>(name)) {
      if (inner->isVisible()) return inner;
    }
  }
  return nullptr;
}

// Rejects each visible top-level QDialog, so every dialog takes its cancel path, then runs the
// pending events that follow. Overlays that are not top-level dialogs are not touched; a test that
// opens one has to put it away itself.
void closeDialogs() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
  }
  QApplication::processEvents();
}

// The order of calls is: replies and preferences first, then signIn, then a page or frame. frameAt
// does the signing in itself when needed; tests that build a page without the frame call signIn
// directly. Replies registered in the constructor are defaults, and a test replaces one by
// registering the same method and path again.
class HomeFrameWiringTest : public HomeShellEnv {
 protected:
  HomeFrameWiringTest() {
    // The user is a plain member of g1, and "top" is an announcement channel, which is the pair
    // the lock notice test relies on. c1 is the channel most tests open, and c2 the one they act
    // on without opening.
    QJsonArray channels{QJsonObject{{"id", "c1"}, {"name", "general"}, {"kind", "text"}},
                        QJsonObject{{"id", "c2"}, {"name", "random"}, {"kind", "text"}},
                        QJsonObject{{"id", "top"}, {"name", "news"}, {"kind", "announcement"}}};
    // Thirty more channels make the list much taller than the 560 pixel frame, so that it has a
    // real scroll range to keep across a rebuild.
    for (int i = 0; i < 30; ++i) {
      channels.append(QJsonObject{{"id", QString("x%1").arg(i)}, {"name", QString("extra-%1").arg(i)}, {"kind", "text"}});
    }
    service.on("GET", "/guilds",
               FakeReply::json(QJsonArray{QJsonObject{{"id", "g1"}, {"name", "Guild one"}, {"myRole", "member"},
                                                      {"inviteCode", "G1"}, {"channels", channels}}}));
    // The rows cover the cases of the add-friend button: ann is the signed-in user, Bob is a
    // stranger, cem is a friend and dan has a request pending. dan also has no "online" field.
    service.on("GET", "/guilds/members",
               FakeReply::json(QJsonObject{{"members", QJsonArray{QJsonObject{{"username", "ann"}, {"online", true}},
                                                                  QJsonObject{{"username", "Bob"}, {"online", true}},
                                                                  QJsonObject{{"username", "cem"}, {"online", true}},
                                                                  QJsonObject{{"username", "dan"}}}}}));
    // The friend is spelled "Cem" here and "cem" among the members on purpose, so the match
    // between the two lists has to ignore case.
    service.on("GET", "/friends",
               FakeReply::json(QJsonObject{{"friends", QJsonArray{QJsonObject{{"username", "Cem"}}}},
                                           {"incoming", QJsonArray{}},
                                           {"outgoing", QJsonArray{"dan"}},
                                           {"blocked", QJsonArray{}}}));
    service.on("GET", "/users/profile", FakeReply::json(QJsonObject{{"username", "Bob"}, {"bio", "Plays the oud"}}));
    service.on("GET", "/users/mutual", FakeReply::json(QJsonObject{{"guilds", QJsonArray{"Guild one"}}}));
    service.on("POST", "/friends/request", FakeReply::json(QJsonObject{}));
    service.on("GET", "/messages", FakeReply::json(QJsonObject{{"messages", QJsonArray{}}}));
    service.on("GET", "/channels/messages", FakeReply::json(QJsonObject{{"messages", QJsonArray{}}}));
    // The gateway belongs to the fixture, so the shared pointer gets a deleter that does nothing.
    // With the default deleter the last holder to let go would delete an object it does not own.
    container->overrideWith(gatewayClientProvider, std::shared_ptr<GatewayClient>(&gateway, [](GatewayClient*) {}));
    // With this flag set the latency dialog stays away and cannot cover the frame. Tests that want
    // the dialog call usePrefs({}) before they build a frame.
    usePrefs({{"seen_ping_intro", true}});
  }
  // Takes things down from the outside in: dialogs, then the window with its frame, then the shell
  // behind it, then the router, and the session last because the router was built on a reference
  // to it. The members' own destruction order could not place releaseHomeShell between the window
  // and the router.
  ~HomeFrameWiringTest() override {
    closeDialogs();
    window.reset();
    releaseHomeShell();
    router.reset();
    session.reset();
  }

  // Builds the session and router, registers the app's pages on them, and only then signs in, so
  // the pages and ports are in place when the session changes. The credential callback always
  // answers 200. The same name and token, "ann" and "tok", must be used to look up this session's
  // shell with homeShellFor.
  void signIn() {
    session = std::make_unique<SessionNotifier>([](QString) -> QCoro::Task<int> { co_return 200; });
    router = std::make_unique<Router>(*session);
    registerAppPages(registry, *router, *session);
    session->signIn("ann", "tok");
    QApplication::processEvents();
  }

  // The frame the router shows for `location`, in a window of its own.
  HomePage& frameAt(const QString& location, int width = 1400) {
    // Signs in on the first call only, so a test can ask for several frames within one session and
    // keep its router and registry.
    if (!session) signIn();
    // The old window goes before the router moves. It takes its frame with it, so lookups by name
    // can only find widgets of the new frame.
    window.reset();
    router->go(location);
    QApplication::processEvents();
    // The page of the route is built first and handed to the shell builder, which returns the
    // frame around it.
    QWidget* pane = registry.buildPage(router->current());
    window = std::make_unique<QWidget>();
    auto* frame = qobject_cast<HomePage*>(registry.buildShell(router->current(), pane));
    // A fatal assertion returns from a void function, so it cannot be used in a function that
    // returns a reference; this has to be an EXPECT.
    EXPECT_NE(frame, nullptr);
    // From here the window owns the frame. No layout is installed, so both get the same size by
    // hand, and the frame becomes visible together with its window.
    frame->setParent(window.get());
    window->resize(width, 560);
    frame->resize(width, 560);
    window->show();
    settle();
    // Reloads are debounced on the test's clock, which moves only when told to. The first settle
    // lets the initial work finish, this step lets a waiting reload fire, and the second settle
    // takes in its replies.
    clock->advance(HomeShellController::kReloadDebounceMs);
    settle();
    return *frame;
  }

  HomePage* frame() const { return window ? window->findChild<HomePage*>() : nullptr; }
  // Looks up a widget by object name below the current window and returns null if it is missing or
  // of another type. Hidden widgets are found too, so a non-null result proves that a control was
  // built, not that it can be seen. A window must exist, which means after frameAt.
  template <typename T = QWidget>
  T* child(const QString& name) const {
    return window->findChild<T*>(name);
  }

  PageRegistry registry;
  // Null until signIn runs; frameAt reads that as "not signed in yet".
  std::unique_ptr<SessionNotifier> session;
  std::unique_ptr<Router> router;
  // Owns the frame built last and is replaced by each frameAt call, so widget pointers taken from
  // an earlier frame are dead after the next one.
  std::unique_ptr<QWidget> window;
};

}  // namespace

TEST_F(HomeFrameWiringTest, AMembersNameOpensTheProfileCardAndItsButtonSendsAFriendRequest) {
  frameAt("/channels/g1/c1");
  QWidget* bob = child("member_row_Bob");
  ASSERT_NE(bob, nullptr);
  QTest::mouseClick(bob, Qt::LeftButton, {}, QPoint(20, 10));
  // The card is not there as soon as the click returns, so the test waits for it before reading
  // its labels.
  ASSERT_TRUE(spinUntil([] { return visibleTopLevel("profile_card") != nullptr; }));
  auto* bio = visibleTopLevel("profile_card")->findChild<QLabel*>("profile_bio");
  ASSERT_NE(bio, nullptr);
  EXPECT_EQ(bio->text(), "Plays the oud");
  EXPECT_EQ(service.last("GET", "/users/profile")->query.queryItemValue("username"), "Bob");
  closeDialogs();

  // Friends (any case) and pending requests get no button; others do.
  EXPECT_EQ(child("member_row_cem")->findChild<QToolButton*>("add_friend"), nullptr);
  EXPECT_EQ(child("member_row_dan")->findChild<QToolButton*>("add_friend"), nullptr);
  // ann is the signed-in user, and nobody can befriend themselves.
  EXPECT_EQ(child("member_row_ann")->findChild<QToolButton*>("add_friend"), nullptr);
  auto* add = child("member_row_Bob")->findChild<QToolButton*>("add_friend");
  ASSERT_NE(add, nullptr);
  add->click();
  // The click only starts the request; settling lets it reach the service before it is counted.
  settle();
  ASSERT_EQ(service.count("POST", "/friends/request"), 1);
  EXPECT_EQ(service.last("POST", "/friends/request")->jsonObject().value("username").toString(), "Bob");

  // A friendship change elsewhere reloads the overview; Bob's button goes.
  service.on("GET", "/friends",
             FakeReply::json(QJsonObject{{"friends", QJsonArray{QJsonObject{{"username", "Cem"}}}},
                                         {"outgoing", QJsonArray{"dan", "Bob"}}}));
  // Counts add up over the whole test, so the read caused by the event shows only against a
  // baseline. The new reply has to be registered before the push, or the reload would still read
  // the old lists.
  const int reads = service.count("GET", "/friends");
  push("FRIEND_UPDATE", QJsonObject{{"user", "Bob"}});
  settle();
  EXPECT_GT(service.count("GET", "/friends"), reads);
  // Bob is now among the outgoing requests, as dan was from the start, so his row loses its button
  // the same way. The row is looked up again because the reload may have rebuilt it.
  EXPECT_EQ(child("member_row_Bob")->findChild<QToolButton*>("add_friend"), nullptr);
  // The first-run checklist's friend step reads the same overview.
  ASSERT_TRUE(appShellPorts().hasFriends);
  // The port is a callable that may be unset, which is why it is tested before it is called. It
  // answers true here because the new reply still lists Cem as a friend.
  EXPECT_TRUE(appShellPorts().hasFriends());
}

TEST_F(HomeFrameWiringTest, AChannelsMenuOpensOnRightClickAndOnALongPress) {
  frameAt("/channels/g1/c1");
  // Gives the title of the visible channel menu, or an empty string when no menu is up, so one
  // expression serves both for waiting and for checking.
  const auto menuTitle = [] {
    QWidget* menu = visibleTopLevel("notificationMenu");
    auto* title = menu ? menu->findChild<QLabel*>("notifTitle") : nullptr;
    return title ? title->text() : QString();
  };
  auto* tile = child<ChannelTile>("channel_tile_c2");
  ASSERT_NE(tile, nullptr);
  QTest::mouseClick(tile, Qt::RightButton, {}, QPoint(30, 10));
  ASSERT_TRUE(spinUntil([&] { return !menuTitle().isEmpty(); }));
  EXPECT_EQ(menuTitle(), "#random");
  closeDialogs();
  // closeDialogs rejects top-level dialogs only, while this menu is searched for below the
  // windows. It is scheduled for deletion because the long press expects the same title,
  // "#random", and a menu left from the right click could satisfy that wait.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (QWidget* m = w->findChild<QWidget*>("notificationMenu")) m->deleteLater();
  }
  QApplication::processEvents();

  // A short press opens the channel; a held one its menu.
  tile = child<ChannelTile>("channel_tile_c2");
  // Press and release are sent separately so that the clock can move between them. The hold lasts
  // exactly kShellLongPressMs on the test's clock and takes no real time.
  QTest::mousePress(tile, Qt::LeftButton, {}, QPoint(30, 10));
  clock->advance(kShellLongPressMs);
  QTest::mouseRelease(tile, Qt::LeftButton, {}, QPoint(30, 10));
  ASSERT_TRUE(spinUntil([&] { return !menuTitle().isEmpty(); }));
  // The release after a held press must not count as a click. If it did, the router would stand at
  // /channels/g1/c2.
  EXPECT_EQ(router->location(), "/channels/g1/c1");
}

TEST_F(HomeFrameWiringTest, SwitchingAccountAsksBeforeSigningOut) {
  frameAt("/channels/g1/c1");
  // Cancel has to come first: it leaves the session and the frame as they were, so the same button
  // can be pressed again, while confirming ends the session.
  for (const bool yes : {false, true}) {
    child<QToolButton>("switch_account")->click();
    ASSERT_TRUE(spinUntil([] { return visibleTopLevel("confirmActionDialog") != nullptr; }));
    auto* dialog = visibleTopLevel("confirmActionDialog");
    dialog->findChild<QPushButton*>(yes ? "confirmOk" : "confirmCancel")->click();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(session->signedIn(), !yes);
  }
}

TEST_F(HomeFrameWiringTest, TheLatencyDialogOpensOnTheFirstFrameOnly) {
  // Empty preferences drop the flag the fixture set, as on a new install. This must happen before
  // the frame is built.
  usePrefs({});
  frameAt("/channels/g1/c1");
  QDialog* shown = nullptr;
  ASSERT_TRUE(spinUntil([&] {
    // The dialog is found by its type, not by an object name, so visibleTopLevel is of no use
    // here.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<ServerPingDialog*>(w); d && d->isVisible()) shown = d;
    }
    return shown != nullptr;
  }));
  // The flag is checked while the dialog is still open: showing it is enough to mark it as seen,
  // and the user does not have to close it properly.
  EXPECT_EQ(Prefs::getBool("seen_ping_intro"), std::optional<bool>(true));
  closeDialogs();

  // A later session of the same install does not see it again.
  releaseHomeShell();
  // The shell was released, so this frame starts from a new one, while the session and the stored
  // preferences stay. What keeps the dialog away now can only be the stored flag.
  frameAt("/channels/g1/c1");
  QApplication::processEvents();
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* d = qobject_cast<ServerPingDialog*>(w);
    // For widgets of any other type the cast gives null and the condition is false, so only a
    // visible latency dialog fails the check.
    EXPECT_FALSE(d && d->isVisible());
  }
}

// A new user's first frame shows the first-run checklist; the latency dialog
// does not stand over it, and comes on a frame once the checklist is gone.
TEST_F(HomeFrameWiringTest, TheLatencyDialogWaitsWhileTheFirstRunChecklistShows) {
  usePrefs({});
  // A user without guilds is what brings up the checklist, so the default guild has to be replaced
  // before the frame loads.
  service.on("GET", "/guilds", FakeReply::json(QJsonArray{}));
  frameAt("/");
  const auto pingDialogShown = [] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<ServerPingDialog*>(w); d && d->isVisible()) return true;
    }
    return false;
  };
  // The dialog's absence proves something only once the guilds have been read and the result
  // handled; checked earlier, it would be missing in any case.
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/guilds") > 0; }));
  settle();
  ASSERT_TRUE(onboarding::pending(false)) << "the checklist is not up for a user without guilds";
  EXPECT_FALSE(pingDialogShown()) << "the latency dialog stands over the first-run checklist";
  // Compared with "true" rather than with "unset", so a stored false passes as well. The dialog
  // that was held back must not be recorded as seen, or it would never come later.
  EXPECT_NE(Prefs::getBool("seen_ping_intro"), std::optional<bool>(true));
  onboarding::dismiss();
  // The next load of the frame (any event that reloads the guilds).
  const int loads = service.count("GET", "/guilds");
  // The event carries no data and only has to trigger a reload. That reload waits for the
  // debounce, so the clock is moved by the same time on the next line.
  gateway.handleFrame(R"({"t":"GUILD_UPDATE","d":{}})");
  clock->advance(HomeShellController::kReloadDebounceMs);
  ASSERT_TRUE(spinUntil([&] { return service.count("GET", "/guilds") > loads; }));
  // The frame is not rebuilt here: the dialog has to come from the reload of the frame already on
  // screen.
  EXPECT_TRUE(spinUntil(pingDialogShown)) << "the latency dialog never came";
  EXPECT_EQ(Prefs::getBool("seen_ping_intro"), std::optional<bool>(true));
  closeDialogs();
}

TEST_F(HomeFrameWiringTest, ClosingTheNotificationsPageRecountsTheRailBadge) {
  frameAt("/channels/g1/c1");
  const int before = service.count("GET", "/notifications");
  child<QToolButton>("rail_notifications")->click();
  settle();
  EXPECT_EQ(router->location(), "/notifications");
  // Taken after the page has opened and settled, so reads made by opening it are already included.
  // The one extra read below therefore belongs to closing the page alone.
  const int whileOpen = service.count("GET", "/notifications");
  router->pop();
  settle();
  EXPECT_EQ(service.count("GET", "/notifications"), whileOpen + 1);
  EXPECT_GE(whileOpen, before);
}

TEST_F(HomeFrameWiringTest, CtrlKOpensTheSwitcherAndEnterOpensTheRow) {
  struct Case {
    const char* name;
    bool down;  // Down first: the list takes the keys
    const char* query;
    QString expected;
  };
  // "rand" matches only the channel named random, which is c2, and "news" only the announcement
  // channel "top". Both differ from c1, where each pass starts, so a switcher that did nothing
  // would fail.
  const QList<Case> cases{{"enter in the field opens the first match", false, "rand", "/channels/g1/c2"},
                          {"down, then enter in the list", true, "news", "/channels/g1/top"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HomePage& f = frameAt("/channels/g1/c1");
    // QApplication::focusWidget() is null while none of the application's windows is active, so
    // the window is made active before focus is examined.
    QApplication::setActiveWindow(window.get());
    // The frame has the keyboard as soon as it is on screen.
    EXPECT_TRUE(f.hasFocus() || f.isAncestorOf(QApplication::focusWidget()));
    // The key goes to the window and not to a particular control, so the shortcut has to work from
    // wherever the focus is in the frame.
    QTest::keyClick(window.get(), Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(spinUntil([] { return visibleTopLevel("quick_switcher") != nullptr; }));
    QWidget* dialog = visibleTopLevel("quick_switcher");
    auto* field = dialog->findChild<QLineEdit*>("qs_field");
    auto* list = dialog->findChild<QListWidget*>("qs_list");
    QTest::keyClicks(field, c.query);
    if (c.down) {
      QTest::keyClick(field, Qt::Key_Down);
      // This asks the dialog's window for its own focus widget, which is known even when the
      // platform has not made that window active.
      EXPECT_EQ(dialog->window()->focusWidget(), list);
      QTest::keyClick(list, Qt::Key_Return);
    } else {
      QTest::keyClick(field, Qt::Key_Return);
    }
    settle();
    EXPECT_EQ(router->location(), c.expected);
  }
}

TEST_F(HomeFrameWiringTest, EnterConfirmsTheJoinPrompt) {
  service.on("POST", "/guilds/join", FakeReply::json(QJsonObject{{"id", "g1"}}));
  HomePage& f = frameAt("/channels/g1/c1");
  // The prompt is opened through the frame's own method; the keys after it are what the test is
  // about.
  f.joinGuild();
  ASSERT_TRUE(spinUntil([] { return visibleTopLevel("text_prompt") != nullptr; }));
  auto* field = visibleTopLevel("text_prompt")->findChild<QLineEdit*>("text_prompt_field");
  QTest::keyClicks(field, "ABC123");
  QTest::keyClick(field, Qt::Key_Return);
  settle();
  // Exactly one request: Enter in a line edit can reach both the field and the dialog's default
  // button, and handling it in both places would join twice.
  ASSERT_EQ(service.count("POST", "/guilds/join"), 1);
}

TEST_F(HomeFrameWiringTest, OnlyPagesThatAreBuiltAreOffered) {
  frameAt("/channels/g1/c1");
  EXPECT_NE(child("bar_mentions_inbox"), nullptr);
  EXPECT_NE(child("bar_quick_switch"), nullptr);
  // Of the hub's tiles matchmaking, the guest game, the party, the live
  // matches, the solo games, the daily word and puzzle, content packs,
  // replays, the league, the guild war board, the leaderboard, the
  // achievements, the assistant, the wheel, quests, the season pass, the store,
  // gifts, premium, invites and the yearly summary have their pages, so the hub is offered with those tiles and the rail with play.
  EXPECT_NE(child("bar_hub_title"), nullptr);
  EXPECT_NE(child("rail_play"), nullptr);
  // Broadcasts and meetings are built: the guild's pane offers going live,
  // the rail meetings.
  EXPECT_NE(child("go_live"), nullptr);
  EXPECT_NE(child("rail_meet"), nullptr);
  // The store, the gift page, the wheel, premium, the daily word, referrals,
  // quests, the season pass and the yearly summary are built: the bar offers them.
  EXPECT_NE(child("bar_store_title"), nullptr);
  EXPECT_NE(child("bar_wheel_title"), nullptr);
  EXPECT_NE(child("bar_quests_title"), nullptr);
  EXPECT_NE(child("bar_season_title"), nullptr);
  EXPECT_NE(child("premium_button"), nullptr);
  EXPECT_NE(child("bar_daily_word_title"), nullptr);
  EXPECT_NE(child("bar_invite_title"), nullptr);
  EXPECT_NE(child("bar_wrapped_title"), nullptr);
  // child also finds hidden widgets, so null means the control was not built at all.
  for (const char* absent : {"add_channel"}) {
    EXPECT_EQ(child(absent), nullptr) << absent;
  }
  EXPECT_TRUE(hubOffersEntries({}));
  // A narrow frame folds the bar into its "more" menu, which offers the same.
  frameAt("/channels/g1/c1", 820);
  QStringList entries;
  // Each action carries its entry's key as data. Comparing the key instead of the text keeps the
  // check independent of the interface language.
  for (QAction* a : child<QToolButton>("more_menu")->menu()->actions()) entries << a->data().toString();
  for (const char* built : {"store", "wheel", "quests", "season", "invite", "gift", "wrapped"}) {
    EXPECT_TRUE(entries.contains(built)) << built;
  }
  // The hub's own page lists only what opens.
  std::unique_ptr<QWidget> hub;
  router->push("/hub");
  // The hub is built as a page of its own, without the frame around it. It has no parent, so the
  // local pointer has to own it.
  hub.reset(registry.buildPage(router->current()));
  ASSERT_NE(hub, nullptr);
  QStringList tiles;
  for (QWidget* tile : hub->findChildren<QWidget*>(QRegularExpression("^hub_tile_"))) tiles << tile->objectName();
  // The whole list is compared, so a missing tile, an extra one and a change of order all fail. A
  // new hub tile has to be added here at its place.
  EXPECT_EQ(tiles, QStringList({"hub_tile_hub_online", "hub_tile_gg_menu", "hub_tile_pty_title", "hub_tile_live_title",
                                "hub_tile_solo_title", "hub_tile_daily_word_title", "hub_tile_puzzle_title",
                                "hub_tile_cp_title", "hub_tile_rp_title", "hub_tile_lg_title", "hub_tile_gw_title",
                                "hub_tile_leaderboard_title", "hub_tile_achievements_title", "hub_tile_ai_title",
                                "hub_tile_wheel_title", "hub_tile_quests_title", "hub_tile_season_title", "hub_tile_store_title", "hub_tile_gift_title", "hub_tile_hub_premium",
                                "hub_tile_invite_title", "hub_tile_wrapped_title"}));
}

TEST_F(HomeFrameWiringTest, AMessageElsewhereKeepsTheChannelListsPlaceAndTheFocus) {
  frameAt("/channels/g1/c1", 1400);
  auto* list = child<QScrollArea>("channel_list");
  ASSERT_NE(list, nullptr);
  // A scroll bar clamps a value above its maximum without complaint. Without this check a short
  // list would turn 120 into something smaller, and the comparison at the end would fail for the
  // wrong reason.
  ASSERT_GT(list->verticalScrollBar()->maximum(), 120);
  list->verticalScrollBar()->setValue(120);
  QApplication::setActiveWindow(window.get());
  child<QToolButton>("members_collapse")->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), child<QToolButton>("members_collapse"));

  // The service's next guild list shows the message: its channel unread.
  QJsonArray channels{QJsonObject{{"id", "c1"}, {"name", "general"}, {"kind", "text"}},
                      QJsonObject{{"id", "c2"}, {"name", "random"}, {"kind", "text"}},
                      QJsonObject{{"id", "top"}, {"name", "news"}, {"kind", "announcement"}}};
  // The same channels as in the fixture, except that x3 is now unread. The names and the order
  // have to stay equal, or the scroll position would be compared between two different lists.
  for (int i = 0; i < 30; ++i) {
    channels.append(QJsonObject{{"id", QString("x%1").arg(i)}, {"name", QString("extra-%1").arg(i)}, {"kind", "text"},
                                {"unread", i == 3}});
  }
  service.on("GET", "/guilds",
             FakeReply::json(QJsonArray{QJsonObject{{"id", "g1"}, {"name", "Guild one"}, {"myRole", "member"},
                                                    {"inviteCode", "G1"}, {"channels", channels}}}));
  // The message belongs to x3 while c1 is open, so it changes the channel list and not the page in
  // the pane.
  push("MESSAGE_CREATE", QJsonObject{{"channelId", "x3"}, {"id", 9}, {"username", "Bob"}, {"text", "hi"}}, "g1", "x3");
  clock->advance(HomeShellController::kReloadDebounceMs);
  settle();
  // Only the address of the old list is compared from here on. The reload replaces the pane, so
  // the old pointer must not be used to reach the widget.
  auto* again = child<QScrollArea>("channel_list");
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, list) << "the pane was not rebuilt, so the test shows nothing";
  EXPECT_EQ(again->verticalScrollBar()->value(), 120);
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  // The focus is compared by object name because the button may be a new widget after the rebuild.
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "members_collapse");
}

TEST_F(HomeFrameWiringTest, AnAnnouncementChannelShowsTheLockInPlaceOfTheComposer) {
  frameAt("/channels/g1/top");
  EXPECT_NE(child("lockNotice"), nullptr);
  EXPECT_EQ(child("composerRow"), nullptr);
  // The second frame shows the opposite case in the same session, so neither widget can be there,
  // or missing, in all channels alike.
  frameAt("/channels/g1/c1");
  EXPECT_EQ(child("lockNotice"), nullptr);
  EXPECT_NE(child("composerRow"), nullptr);
}

// The chat page in the channel pane, as the page builders make it: an
// author's name opens the same card, with the channel's user apps; "@"
// suggests the guild's members; an emoji lands at the caret.
TEST_F(HomeFrameWiringTest, TheChatPageOpensTheCardFromAnAuthorAndFillsTheComposer) {
  service.on("GET", "/messages",
             FakeReply::json(QJsonObject{{"messages", QJsonArray{QJsonObject{{"id", 5}, {"username", "Bob"},
                                                                             {"text", "hello there"}}}}}));
  service.on("GET", "/interactions/commands/list", FakeReply::json(QJsonObject{{"commands", QJsonArray{}}}));
  frameAt("/channels/g1/c1");
  auto* page = child<TextChannelPage>("text-c1");
  ASSERT_NE(page, nullptr);
  MessageListView* view = page->list();
  // The message arrives after the page is built. Without its row there is no index and no geometry
  // to click on.
  ASSERT_TRUE(spinUntil([&] { return view->listModel()->rowCount() == 1; }));
  const QModelIndex index = view->listModel()->index(0);
  QApplication::processEvents();
  const QRect rect = view->visualRect(index);
  // The layout is asked for at the width the row has in the view, so the name's rectangle is where
  // the row draws it.
  const auto layout = view->messageDelegate()->layoutFor(index, rect.width());
  ASSERT_FALSE(layout->nameRect.isEmpty());
  // nameRect is measured from the row's corner and the click from the viewport's. With a row
  // starting at (0, 200) and a name centred at (60, 12), the click goes to (60, 212).
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.topLeft() + layout->nameRect.center().toPoint());
  ASSERT_TRUE(spinUntil([] { return visibleTopLevel("profile_card") != nullptr; }));
  EXPECT_EQ(service.last("GET", "/users/profile")->query.queryItemValue("username"), "Bob");
  EXPECT_EQ(service.last("GET", "/interactions/commands/list")->query.queryItemValue("channel"), "c1");
  closeDialogs();

  auto* field = page->findChild<QPlainTextEdit*>("composerField");
  ASSERT_NE(field, nullptr);
  const int memberReads = service.count("GET", "/guilds/members");
  QTest::keyClicks(field, "@B");
  settle();
  // Two keys were typed, "@" and "B", yet the members are read only once for the suggestions.
  EXPECT_EQ(service.count("GET", "/guilds/members"), memberReads + 1);
  EXPECT_EQ(service.last("GET", "/guilds/members")->query.queryItemValue("guildId"), "g1");
  EXPECT_TRUE(page->composer().suggestions().contains("Bob")) << page->composer().suggestions().join(",").toStdString();

  field->setPlainText("ab");
  // textCursor returns a copy, so moving the caret takes effect only when the cursor is set back
  // on the field.
  QTextCursor caret = field->textCursor();
  caret.setPosition(1);
  field->setTextCursor(caret);
  page->composer().insertEmoji("🙂");
  // The caret stood at 1, between the two letters. Inserting at the end, or replacing the text,
  // would give a different string.
  EXPECT_EQ(field->toPlainText(), "a🙂b");
}

// A thread's bot button, on the thread page the page builders make, goes to
// the service as an interaction; a link button does not.
TEST_F(HomeFrameWiringTest, AThreadsBotButtonSendsItsInteraction) {
  signIn();
  // Components are nested: the message holds a list of rows and each row a list of components, so
  // a single button still needs both levels.
  const QJsonArray rows{QJsonObject{
      {"components", QJsonArray{QJsonObject{{"type", "button"}, {"label", "Roll"}, {"custom_id", "roll"}}}}}};
  service.on("GET", "/threads/messages",
             FakeReply::json(QJsonObject{{"messages", QJsonArray{QJsonObject{{"id", 41}, {"username", "Dice"},
                                                                             {"text", "Ready?"}, {"components", rows}}}}}));
  service.on("POST", "/interactions/component", FakeReply::json(QJsonObject{}));
  router->push("/thread/t1?title=Plans");
  QApplication::processEvents();
  // The page is built without the frame and has no parent, so the test owns it and has to size and
  // show it before there are rows to click.
  std::unique_ptr<QWidget> page(registry.buildPage(router->current()));
  auto* thread = qobject_cast<ThreadViewPage*>(page.get());
  ASSERT_NE(thread, nullptr);
  thread->resize(820, 560);
  thread->show();
  ASSERT_TRUE(spinUntil([&] { return thread->loaded(); }));
  ThreadMessageList* list = thread->list();
  QApplication::processEvents();
  const auto layout = list->rowLayout(0);
  ASSERT_NE(layout, nullptr);
  ASSERT_FALSE(layout->parts.parts.empty());
  // This points into the layout's list of parts and is valid only as long as that layout is.
  const RowPart* button = nullptr;
  for (const RowPart& part : layout->parts.parts) {
    if (part.kind == RowPart::Kind::Button) button = &part;
  }
  ASSERT_NE(button, nullptr);
  const QRect row = list->visualRect(list->model()->index(0, 0));

  // The button's rectangle is relative to its row, so the row's corner in the viewport is added to
  // it.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.topLeft() + button->rect.center().toPoint());
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/interactions/component") == 1; }));
  // The whole body is compared, so an additional field fails as well. 41 is the id of the message
  // that holds the button and "roll" the button's own custom_id.
  EXPECT_EQ(service.last("POST", "/interactions/component")->jsonObject(),
            (QJsonObject{{"messageId", 41}, {"customId", "roll"}}));
}

// The direct conversation's call button starts the call through the call
// service the session attaches.
TEST_F(HomeFrameWiringTest, TheConversationsCallButtonStartsACall) {
  signIn();
  // Has to run before the page is built and shown, because the call button is expected to be
  // enabled straight away.
  syncSessionProviders(QStringLiteral("ann"), QStringLiteral("tok"));
  // The service refuses the call. The test is about the request being sent, so nothing has to
  // follow it.
  service.on("POST", "/dm/call/start", FakeReply::error("user_busy", 409));
  service.on("GET", "/dm/messages", FakeReply::json(QJsonObject{{"messages", QJsonArray{}}}));
  router->push("/dm/ada");
  QApplication::processEvents();
  std::unique_ptr<QWidget> page(registry.buildPage(router->current()));
  ASSERT_NE(page, nullptr);
  page->resize(820, 560);
  page->show();
  auto* call = page->findChild<QToolButton*>("call_button");
  ASSERT_NE(call, nullptr);
  ASSERT_TRUE(call->isEnabled());
  call->click();
  ASSERT_TRUE(spinUntil([&] { return service.count("POST", "/dm/call/start") == 1; }));
  EXPECT_EQ(service.last("POST", "/dm/call/start")->jsonObject(), (QJsonObject{{"peer", "ada"}}));
  // Clears the name and token again, so that the next test does not start with ann's session
  // attached.
  syncSessionProviders(std::nullopt, std::nullopt);
}

// The guild's rail icon, pressed on its picture as a user presses it: a tap
// opens the guild, a right click or a held press its menu.
TEST_F(HomeFrameWiringTest, TheRailIconOpensTheGuildMenuOnRightClickAndLongPress) {
  frameAt("/channels/g1/c1");
  ASSERT_NE(child("rail_guild_g1"), nullptr);
  QStringList went;
  // Every location passed through is recorded, not just the last, because opening a guild may lead
  // straight on to one of its channels. Looking only at the end could miss /channels/g1.
  QObject::connect(router.get(), &Router::changed, window.get(), [&] { went << router->location(); });
  ASSERT_TRUE(clickAsUser(child("rail_guild_g1")));
  ASSERT_TRUE(spinUntil([&] { return went.contains("/channels/g1"); })) << went.join(", ").toStdString();
  settle();
  // Read after the tap has settled. It is the place both presses below must leave unchanged.
  const QString location = router->location();
  const struct {
    const char* name;
    // The right click is held for no time, while the left press is held for the full long-press
    // time; a shorter left press would be a tap and open the guild.
    UserPress press;
  } presses[] = {
      {"right click", UserPress{Qt::RightButton, 0, std::nullopt, {}}},
      {"long press", UserPress{Qt::LeftButton, kShellLongPressMs, std::nullopt, {}}},
  };
  for (const auto& p : presses) {
    SCOPED_TRACE(p.name);
    ASSERT_TRUE(pressAsUser(child("rail_guild_g1"), p.press));
    ASSERT_TRUE(spinUntil([] { return visibleTopLevel("guild_menu") != nullptr; }));
    QTest::keyClick(visibleTopLevel("guild_menu"), Qt::Key_Escape);
    // The menu's sheet closes on the test's clock. The loop moves it by 50 ms at a time, at most
    // 20 times or one second, and stops once the sheet is gone.
    for (int i = 0; i < 20 && visibleTopLevel("bottomSheet"); ++i) clock->advance(50);
    ASSERT_EQ(visibleTopLevel("bottomSheet"), nullptr) << "the menu stayed open";
    EXPECT_EQ(router->location(), location);
  }
}

// A picture in a row is part of the row: a click on a member's picture
// opens the member's profile as a click on the name does.
TEST_F(HomeFrameWiringTest, AClickOnAMembersPictureOpensTheirProfile) {
  frameAt("/channels/g1/c1");
  QWidget* bob = child("member_row_Bob");
  ASSERT_NE(bob, nullptr);
  QWidget* picture = nullptr;
  for (auto* w : bob->findChildren<ShellAvatar*>()) picture = w;
  ASSERT_NE(picture, nullptr);
  UserPress press;
  // The area to press is given in the row's coordinates, so the picture's corner is mapped to the
  // row first; the picture may sit deeper than one level.
  press.part = QRect(picture->mapTo(bob, QPoint(0, 0)), picture->size());
  ASSERT_TRUE(pressAsUser(bob, press));
  ASSERT_TRUE(spinUntil([] { return visibleTopLevel("profile_card") != nullptr; }));
  EXPECT_EQ(service.last("GET", "/users/profile")->query.queryItemValue("username"), "Bob");
  closeDialogs();
}

// The frame follows the process's voice session: joining marks the room,
// and for a few seconds after leaving the user's own name is kept out of the
// room's list even while the service still reports it.
TEST_F(HomeFrameWiringTest, TheFrameFollowsTheVoiceSessionAndHidesTheOneWhoJustLeft) {
  // The process's voice session outlives each test, and every test's clock
  // starts at one moment: a leave an earlier test made must be past here.
  clock->advance(VoiceSession::kRecentLeaveMs + 1);
  // The service goes on listing ann in the Lounge for the whole test. When her name goes from the
  // list and later returns, the client alone has done it.
  QJsonArray channels{QJsonObject{{"id", "c1"}, {"name", "general"}, {"kind", "text"}},
                      QJsonObject{{"id", "v1"}, {"name", "Lounge"}, {"kind", "voice"},
                                  {"participants", QJsonArray{"ann", "Bob"}}}};
  service.on("GET", "/guilds", FakeReply::json(QJsonArray{QJsonObject{{"id", "g1"}, {"name", "Guild one"},
                                                                      {"myRole", "member"}, {"channels", channels}}}));
  service.on("GET", "/livekit/token", FakeReply::json(QJsonObject{{"url", "loopback://media.test"}, {"token", "mt"}}));
  service.on("POST", "/voice/leave", FakeReply::json(QJsonObject{}));
  service.on("POST", "/voice/heartbeat", FakeReply::json(QJsonObject{}));
  service.on("GET", "/voice/modstate", FakeReply::json(QJsonObject{}));
  frameAt("/channels/g1/c1");
  // Reads the names under the Lounge tile. The tile is looked up on each call because a reload may
  // have replaced it, and the name is the last label in a participant's row. Without a tile the
  // list is empty.
  const auto participants = [&] {
    QStringList names;
    auto* tile = child<ChannelTile>("channel_tile_v1");
    if (!tile) return names;
    for (QWidget* row : tile->findChildren<QWidget*>("participant_row")) {
      names << row->findChildren<QLabel*>().last()->text();
    }
    return names;
  };
  EXPECT_EQ(participants(), (QStringList{"ann", "Bob"}));

  VoiceSession& voice = VoiceSession::instance();
  await(voice.join("v1", "Lounge", "Guild one", "tok", "ann"));
  settle();
  // homeShellFor is asked with the name and token from signIn, so it gives the shell this session
  // uses.
  EXPECT_EQ(homeShellFor("ann", "tok")->voiceChannelId(), "v1");

  await(voice.leave());
  settle();
  clock->advance(HomeShellController::kReloadDebounceMs);
  settle();
  EXPECT_EQ(homeShellFor("ann", "tok")->voiceChannelId(), "");
  // The list has just been reloaded from a reply that still contains ann, so only the recent-leave
  // rule can have taken her out.
  EXPECT_EQ(participants(), QStringList{"Bob"});
  // Together with the debounce step above, more than kRecentLeaveMs has now passed since the
  // leave. The rule no longer applies and the service's list is shown as it is.
  clock->advance(VoiceSession::kRecentLeaveMs);
  settle();
  EXPECT_EQ(participants(), (QStringList{"ann", "Bob"}));

  // A call's room is no guild's channel: a guild reload leaves the user in it.
  await(voice.joinMeeting("mt", "loopback://media.test", false, "call:c7", "ada", "ann"));
  settle();
  // Loads the guilds directly instead of through an event, so there is no debounce to wait for.
  await(homeShellFor("ann", "tok")->load());
  settle();
  EXPECT_EQ(voice.channelId(), "call:c7");
  // The voice session belongs to the process and not to the fixture, so a test has to leave the
  // room before it ends.
  await(voice.leave());
  settle();
}

// A moderator's move reads the target from the loaded guilds: a plain voice
// channel is joined as a voice channel, by its name.
TEST_F(HomeFrameWiringTest, AModeratorsMoveJoinsTheTargetAsTheGuildsKnowIt) {
  QJsonArray channels{QJsonObject{{"id", "c1"}, {"name", "general"}, {"kind", "text"}},
                      QJsonObject{{"id", "v1"}, {"name", "Lounge"}, {"kind", "voice"}},
                      QJsonObject{{"id", "v2"}, {"name", "Quiet"}, {"kind", "voice"}}};
  service.on("GET", "/guilds", FakeReply::json(QJsonArray{QJsonObject{{"id", "g1"}, {"name", "Guild one"},
                                                                      {"myRole", "member"}, {"channels", channels}}}));
  service.on("GET", "/livekit/token", FakeReply::json(QJsonObject{{"url", "loopback://media.test"}, {"token", "mt"}}));
  service.on("POST", "/voice/leave", FakeReply::json(QJsonObject{}));
  service.on("POST", "/voice/heartbeat", FakeReply::json(QJsonObject{}));
  // The first answer asks for the move and the second carries no signal, so the move is asked for
  // once and not again after the user has arrived.
  service.onSequence("GET", "/voice/modstate",
                     {FakeReply::json(QJsonObject{{"signal", "move:v2"}}), FakeReply::json(QJsonObject{})});
  frameAt("/channels/g1/c1");
  VoiceSession& voice = VoiceSession::instance();
  await(voice.join("v1", "Lounge", "Guild one", "tok", "ann"));
  // Nothing in the test starts the move; the voice session has to pick the signal up on its own,
  // so the test waits for the new channel id.
  ASSERT_TRUE(spinUntil([&] { return voice.channelId() == "v2"; }));
  settle();
  // The signal names only the id v2. "Quiet" stands only in the guild list, so seeing it here
  // shows that the target was looked up there.
  EXPECT_EQ(voice.channelName(), "Quiet");
  EXPECT_FALSE(voice.isStage());
  await(voice.leave());
  settle();
}

namespace {

// Stands in for the platform's audio output only.
class HeardSounds : public SoundPlayer {
 public:
  // The list is not owned and must outlive the player, which writes to it on every play.
  explicit HeardSounds(QStringList* heard) : heard_(heard) {}
  // Accepts any source without opening it, so the tests need no sound files.
  bool load(const QString&) override { return true; }
  // Keeps the source in the order played and ignores the volume.
  void play(const QString& source, double) override { heard_->append(source); }
  void stop() override {}

 private:
  QStringList* heard_;
};

}  // namespace

// The frame's desktop notices carry the notification sound, and soundboard
// clips reach the soundboard's players.
// A gift code the service made opens its dialog over the frame; an empty
// code opens nothing, and copying puts the code on the clipboard and closes.
TEST_F(HomeFrameWiringTest, AReadyGiftCodeOpensItsDialogAndCopiesTheCode) {
  frameAt("/channels/g1/c1");
  push("GIFT_CODE_READY", {{"code", ""}, {"days", 30}});
  settle();
  EXPECT_EQ(visibleTopLevel("gift_code_dialog"), nullptr);
  // The days arrive as 30.9 and the line must begin with "30 ", so the fraction is cut off and not
  // rounded up to 31.
  push("GIFT_CODE_READY", {{"code", "GIFT-ABC"}, {"days", 30.9}});
  ASSERT_TRUE(spinUntil([] { return visibleTopLevel("gift_code_dialog") != nullptr; }));
  QWidget* dialog = visibleTopLevel("gift_code_dialog");
  EXPECT_EQ(dialog->findChild<QLabel*>("gift_code_value")->text(), "GIFT-ABC");
  EXPECT_TRUE(dialog->findChild<QLabel*>("gift_code_line")->text().startsWith("30 "));
  // The clipboard is shared by the whole process and is emptied first, so the code found below can
  // only come from this click.
  QGuiApplication::clipboard()->clear();
  QTest::mouseClick(dialog->findChild<QPushButton*>("gift_code_copy"), Qt::LeftButton);
  settle();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "GIFT-ABC");
  EXPECT_EQ(visibleTopLevel("gift_code_dialog"), nullptr);
}

TEST_F(HomeFrameWiringTest, DesktopNoticesSoundAndSoundboardClipsPlay) {
  signIn();
  QStringList heard, clips;
  // Both sound services are process-wide and may hold players from an earlier test, so they are
  // reset before the recording players go in.
  SoundFx::instance().resetForTesting();
  SoundFx::instance().setPlayer(std::make_unique<HeardSounds>(&heard));
  SoundboardFx::instance().resetForTesting();
  // Soundboard clips ask a factory for their players, while the effects above share a single one.
  // All the players made here write to the same list.
  SoundboardFx::instance().setPlayerFactory([&] { return std::make_unique<HeardSounds>(&clips); });
  ASSERT_TRUE(appShellPorts().showDesktopNotice);
  appShellPorts().showDesktopNotice("Bob", "hello");
  EXPECT_EQ(heard, QStringList{"notify.wav"});
  ASSERT_TRUE(appShellPorts().playSoundboard);
  appShellPorts().playSoundboard("https://files.test/airhorn.wav");
  EXPECT_EQ(clips, QStringList{"https://files.test/airhorn.wav"});
  // The players hold pointers to the two local lists. Resetting the services here lets go of the
  // players before the lists go out of scope.
  SoundFx::instance().resetForTesting();
  SoundboardFx::instance().resetForTesting();
}

// Pictures of what the frame opens, opened the way a user opens them, in the
// dark and light themes and in Arabic.
TEST_F(HomeFrameWiringTest, Shots) {
  // Fails, rather than skips, when pictures were not asked for, so an ordinary run has to leave
  // this test out.
  ASSERT_TRUE(tavrune::testing::shotsWanted()) << "scripts/shots renders the pictures";
  service.on("GET", "/users/profile",
             FakeReply::json(QJsonObject{{"username", "Bob"}, {"bio", "Plays the oud"}, {"status", "online"},
                                         {"pronouns", "he/him"}}));
  service.on("GET", "/interactions/commands/list",
             FakeReply::json(QJsonObject{{"commands", QJsonArray{QJsonObject{{"name", "hug"}, {"bot", "Kind"}, {"type", 2}}}}}));
  const QString dir = qEnvironmentVariable("TAVRUNE_SHOTS_DIR");
  struct Variant {
    const char* suffix;
    bool dark;
    const char* lang;
  };
  // Waits for the named widget and returns null if it does not appear; save then reports which
  // picture is missing.
  const auto grabTop = [](const QString& name) -> QWidget* {
    QWidget* found = nullptr;
    spinUntil([&] { return (found = visibleTopLevel(name)) != nullptr; });
    return found;
  };
  // The language, the layout direction and the theme belong to the process. The first is saved
  // here, and all three are set again after the loop.
  const QString savedLang = L10n::lang();
  QStringList written;
  for (const Variant& v : {Variant{"dark", true, "en"}, Variant{"light", false, "en"}, Variant{"ar", true, "ar"}}) {
    applyTheme(brandTheme(v.dark));
    // A failed assertion in here leaves only the lambda, so one missing picture does not stop the
    // others. A picture is counted only once its file is written, with a name such as
    // wiring_profile_card_dark.png.
    const auto save = [&](QWidget* w, const char* name) {
      ASSERT_NE(w, nullptr) << name;
      QApplication::processEvents();
      const QString path = QStringLiteral("%1/wiring_%2_%3.png").arg(dir, QString::fromLatin1(name), QString::fromLatin1(v.suffix));
      if (w->grab().save(path)) written << path;
    };
    // The shell of the previous pass is dropped and the preferences emptied, so each variant
    // starts as a new install and the latency dialog appears again to be drawn.
    releaseHomeShell();
    usePrefs({});
    // After the fresh preferences: the language is one of them.
    L10n::setLang(QString::fromLatin1(v.lang));
    QApplication::setLayoutDirection(QString::fromLatin1(v.lang) == "ar" ? Qt::RightToLeft : Qt::LeftToRight);
    frameAt("/channels/g1/top");
    QWidget* latency = nullptr;
    spinUntil([&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<ServerPingDialog*>(w) && w->isVisible()) latency = w;
      }
      return latency != nullptr;
    });
    save(latency, "latency_dialog");
    // The dialog is closed before the next click, and the window is drawn afterwards to show the
    // lock notice of the announcement channel.
    closeDialogs();
    save(window.get(), "lock_notice");

    QTest::mouseClick(child("member_row_Bob"), Qt::LeftButton, {}, QPoint(20, 10));
    save(grabTop("profile_card"), "profile_card");
    closeDialogs();

    QTest::mouseClick(child("channel_tile_c2"), Qt::RightButton, {}, QPoint(30, 10));
    // The returned widget is not needed. The call waits until the menu is there, so that the steps
    // below move a sheet that has started.
    grabTop("notificationMenu");
    // The sheet slides in on the clock.
    for (int i = 0; i < 10; ++i) {
      clock->advance(50);
      QApplication::processEvents();
    }
    // The whole window is drawn, because the menu is a sheet inside it.
    save(window.get(), "channel_menu");
    // closeDialogs would not reach the menu inside the window, so it is hidden by hand before the
    // next picture.
    for (QWidget* m : window->findChildren<QWidget*>("notificationMenu")) m->hide();

    router->push("/settings");
    QApplication::processEvents();
    std::unique_ptr<QWidget> settings(registry.buildPage(router->current()));
    ASSERT_NE(settings, nullptr);
    settings->resize(820, 560);
    settings->show();
    QApplication::processEvents();
    auto* settingsPage = qobject_cast<SettingsPage*>(settings.get());
    ASSERT_NE(settingsPage, nullptr);
    // Device detection looks a few times on the page's clock before the categories show.
    for (int i = 0; i < 40 && !settingsPage->categories(); ++i) {
      // The loop ends as soon as the categories exist and gives up after 40 steps of 200 ms, eight
      // seconds on the test's clock.
      clock->advance(200);
      QApplication::processEvents();
    }
    ASSERT_NE(settingsPage->categories(), nullptr);
    // The category is chosen by its key and the key turned into a position, so reordering the
    // settings does not break this step.
    settingsPage->categories()->select(int(settingsPage->categoryKeys().indexOf("feedback_title")));
    QApplication::processEvents();
    QTest::mouseClick(settings->findChild<QWidget*>("feedback_entry"), Qt::LeftButton, {}, QPoint(10, 10));
    save(grabTop("feedback_dialog"), "feedback_dialog");
    closeDialogs();
    push("GIFT_CODE_READY", {{"code", "GIFT-7Q2X-94KD"}, {"days", 30}});
    save(grabTop("gift_code_dialog"), "gift_code_dialog");
    closeDialogs();
  }
  QApplication::setLayoutDirection(Qt::LeftToRight);
  L10n::setLang(savedLang);
  applyTheme(brandTheme(true));
  // Six pictures in each of three variants: latency dialog, lock notice, profile card, channel
  // menu, feedback dialog and gift code dialog. Adding a picture or a variant changes this number.
  EXPECT_EQ(written.size(), 18);
}
