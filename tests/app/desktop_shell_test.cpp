/*
 * Runs the desktop shell on a real window with fake native channels and a tray that each test
 * switches on or off through init(). A close request is refused in both cases tested: with a tray
 * the window hides, without one the orderly quit starts. That quit ends in destroyWindow, which
 * the fixture replaces with a counter so the window outlives it. The menu is driven by the item
 * keys "show" and "quit", and its labels come from a small text table set here.
 */
#include "core/app_kernel/l10n.h"
#include "support/native_channel_fake.h"
#include "shared/desktop/desktop_quit.h"
#include "shared/desktop/desktop_shell.h"
#include "support/test_async.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

#include <gtest/gtest.h>

using namespace tavrune;
using tavrune::testing::await;

namespace {

class DesktopShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DesktopQuit::resetForTesting();
    // The labels checked below come from this table, so a change to the app's own texts does not
    // break the tests.
    L10n::setTableForTesting(QJsonObject{{"tray_show", QJsonObject{{"en", "Show Tavrune"}}},
                                         {"tray_exit", QJsonObject{{"en", "Quit Tavrune"}}}});
    L10n::restoreLang(QStringLiteral("en"));
    shell.destroyWindow = [this] { ++destroyed; };
    window.resize(1000, 700);
    window.show();
  }
  void TearDown() override {
    DesktopQuit::resetForTesting();
    L10n::resetForTesting();
  }
  // The answer about the tray is set before the shell starts. The second wait lets the tray finish
  // its own preparation, so a test can look at tray() and trayMenu() straight away.
  void init(bool withTray) {
    shell.trayAvailable = [withTray] { return withTray; };
    await(shell.initDesktopShell(&window));
    await(shell.trayReady());
  }
  // A QCloseEvent starts out accepted, so false means that the shell refused it. The turn of the
  // loop lets work queued by the close run before the caller looks.
  bool sendClose() {
    QCloseEvent close;
    QCoreApplication::sendEvent(&window, &close);
    QCoreApplication::processEvents();
    return close.isAccepted();
  }

  FakeNativeChannels fakes;
  QWidget window;
  DesktopShell shell;
  int destroyed = 0;
};

}  // namespace

TEST_F(DesktopShellTest, PreparesTheWindowAndReassertsTheIdentity) {
  init(false);
  EXPECT_EQ(window.minimumSize(), QSize(820, 560));
  EXPECT_TRUE(shell.preventClose());
  EXPECT_EQ(fakes.channel(kAppIdentityChannel).methods(), QStringList{"reassert"});
}

TEST_F(DesktopShellTest, ClosingHidesToTheTrayAndTheTrayBringsItBack) {
  init(true);
  ASSERT_NE(shell.tray(), nullptr);
  EXPECT_EQ(shell.tray()->toolTip(), QStringLiteral("Tavrune"));
  const auto actions = shell.trayMenu()->actions();
  ASSERT_EQ(actions.size(), 3);
  EXPECT_EQ(actions[0]->text(), QStringLiteral("Show Tavrune"));
  EXPECT_TRUE(actions[1]->isSeparator());
  EXPECT_FALSE(actions[1]->isEnabled());
  EXPECT_EQ(actions[2]->text(), QStringLiteral("Quit Tavrune"));

  shell.tray()->setVisible(true);
  // The menu checks above need no visible icon; the ones below rest on hiding to the tray, so they
  // are skipped where no icon can show.
  if (!shell.tray()->isVisible()) GTEST_SKIP() << "this platform cannot show a tray icon";
  EXPECT_FALSE(sendClose());
  EXPECT_FALSE(window.isVisible());
  // Tells hiding from quitting: the window is gone from view but was not destroyed.
  EXPECT_EQ(destroyed, 0);
  shell.onTrayLeftPress();
  EXPECT_TRUE(window.isVisible());
}

TEST_F(DesktopShellTest, WithoutATrayClosingQuitsInsteadOfStrandingTheUser) {
  init(false);
  EXPECT_EQ(shell.tray(), nullptr);
  EXPECT_FALSE(sendClose());
  // The close event is refused first and the quit runs on its own after that, so its end has to be
  // waited for.
  ASSERT_TRUE(tavrune::testing::spinUntil([&] { return destroyed == 1; }));
  EXPECT_EQ(fakes.ptt().methods(), QStringList{"stopHooks"});
  EXPECT_FALSE(shell.preventClose()) << "the quit turns close prevention off before destroying";
}

TEST_F(DesktopShellTest, QuitFromTheMenuRunsTheOrderlyQuitOnce) {
  init(true);
  QStringList order;
  // Listens to this one channel only, so calls on other channels, such as "reassert", stay out of
  // the order.
  fakes.ptt().onCall = [&](const FakeNativeChannel::Call& c) { order << c.method; };
  DesktopQuit::onBeforeExit = [&order]() -> QCoro::Task<> {
    order << QStringLiteral("beforeExit");
    co_return;
  };
  shell.destroyWindow = [&] { order << QStringLiteral("destroy"); };
  shell.onTrayMenuItemClick(QStringLiteral("quit"));
  shell.onTrayMenuItemClick(QStringLiteral("quit"));
  ASSERT_TRUE(tavrune::testing::spinUntil([&] { return order.contains(QStringLiteral("destroy")); }));
  // Lets a wrong second quit show itself before the order is compared.
  QCoreApplication::processEvents();
  EXPECT_EQ(order, (QStringList{"stopHooks", "beforeExit", "destroy"}));

  // An unknown key is ignored: the order keeps its three entries.
  shell.onTrayMenuItemClick(QStringLiteral("other"));
  EXPECT_EQ(order.size(), 3);
}

TEST_F(DesktopShellTest, TheTrayLabelsFollowTheLanguage) {
  init(true);
  L10n::setTableForTesting(QJsonObject{{"tray_show", QJsonObject{{"en", "Show"}, {"de", "Anzeigen"}}},
                                       {"tray_exit", QJsonObject{{"en", "Quit"}, {"de", "Beenden"}}}});
  // The menu was built in English by init(); the change of language has to relabel the same menu.
  // Index 1 is the separator, so the texts sit at 0 and 2.
  L10n::setLang(QStringLiteral("de"));
  EXPECT_EQ(shell.trayMenu()->actions()[0]->text(), QStringLiteral("Anzeigen"));
  EXPECT_EQ(shell.trayMenu()->actions()[2]->text(), QStringLiteral("Beenden"));
}

TEST_F(DesktopShellTest, ShowingFromTheMenuAndFullScreen) {
  init(true);
  // Hidden first, so that it is the menu item that makes the window visible again.
  window.hide();
  shell.onTrayMenuItemClick(QStringLiteral("show"));
  EXPECT_TRUE(window.isVisible());
  shell.setDesktopFullScreen(true);
  EXPECT_TRUE(window.isFullScreen());
  shell.setDesktopFullScreen(false);
  EXPECT_FALSE(window.isFullScreen());
}

TEST(DesktopShellFiles, ReadAudioClipBytesFailsLikeTheRead) {
  // A file that cannot be read throws; it does not come back as empty bytes.
  EXPECT_THROW(DesktopShell::readAudioClipBytes(QStringLiteral("/nonexistent/clip.ogg")), std::runtime_error);
}
