/*
 * Drives the desktop shell's close and tray exit through the real start-up path, with a voice room
 * joined and the window's destruction replaced by a log entry. The fixture hands bootstrap()
 * services that lead back to its own shell, voice session and log, then waits for the tray before
 * it shows the window. Push-to-talk channel calls, the clean shutdown mark and the window's end
 * all write to that one log, so a test can compare the whole sequence.
 */
#include "app/bootstrap.h"
#include "app/error_hooks.h"
#include "app/quiet_startup_services.h"
#include "core/app_kernel/l10n.h"
#include "support/native_channel_fake.h"
#include "core/platform/native_channel_ptt.h"
#include "core/voice_session/voice_test_env.h"
#include "features/community/guilds/guilds_providers.h"
#include "shared/desktop/desktop_quit.h"
#include "shared/desktop/desktop_shell.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

using namespace tavrune;
using tavrune::testing::await;
using tavrune::testing::FakeReply;
using tavrune::testing::spinUntil;

namespace {

// The window and tray of start-up, with the quit hooks start-up installs,
// over a voice session in a room of the stand-in service.
class TrayQuit : public tavrune::testing::VoiceEnv {
 protected:
  void SetUp() override {
    VoiceEnv::SetUp();
    DesktopQuit::resetForTesting();
    ErrorHooks::resetForTesting();
    // Only push-to-talk calls are logged, which is where "stopHooks" in the expected sequences
    // comes from; calls on other channels would upset the exact comparisons.
    fakes.setOnCall([this](const FakeNativeChannel::Call& c) {
      if (c.channel == kPttChannel) order << c.method;
    });
    shell.trayAvailable = [] { return true; };
    shell.destroyWindow = [this] { order << QStringLiteral("destroyWindow"); };
    window.resize(1000, 700);

    StartupServices s = tavrune::testing::quietStartupServices();
    s.initDesktopShell = [this] { return shell.initDesktopShell(&window); };
    s.crashMarkCleanShutdown = [this]() -> QCoro::Task<> {
      order << QStringLiteral("markCleanShutdown");
      co_return;
    };
    s.voiceLeaveForQuit = [this] { return voice->leaveForQuit(); };
    // Start-up builds the one container itself.
    resetAppContainerForTests();
    await(bootstrap(std::move(s)));
    await(shell.trayReady());
    window.show();
    joinVc1();
  }
  void TearDown() override {
    // The exit test leaves its leave request unanswered, so it is let go before the voice
    // environment is taken down.
    service.releaseHeld();
    DesktopQuit::resetForTesting();
    ErrorHooks::resetForTesting();
    resetNativePttForTesting();
    guildsAnalyticsHook() = nullptr;
    VoiceEnv::TearDown();
  }

  // Matches on the object name, which does not change with the language as the text does. Looks at
  // the menu's top level only and gives nullptr when nothing matches.
  QAction* trayItem(const QString& objectName) const {
    for (QAction* a : shell.trayMenu()->actions()) {
      if (a->objectName() == objectName) return a;
    }
    return nullptr;
  }

  FakeNativeChannels fakes;
  QWidget window;
  DesktopShell shell;
  QStringList order;
};

}  // namespace

TEST_F(TrayQuit, ClosingHidesTheWindowAndKeepsTheTrayAndTheVoiceRoom) {
  ASSERT_NE(shell.tray(), nullptr);
  QCloseEvent close;
  // sendEvent delivers before it returns, so the event on the stack can be asked afterwards
  // whether the window refused it.
  QCoreApplication::sendEvent(&window, &close);
  QCoreApplication::processEvents();
  EXPECT_FALSE(close.isAccepted());
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(shell.tray()->isVisible());
  EXPECT_TRUE(voice->connected());
  EXPECT_TRUE(order.isEmpty()) << order.join(' ').toStdString();

  shell.onTrayLeftPress();
  EXPECT_TRUE(window.isVisible());
}

TEST_F(TrayQuit, TrayExitLeavesVoiceWithinThreeSecondsThenEnds) {
  service.on("POST", "/voice/leave", FakeReply::held());
  QAction* exit = trayItem(QStringLiteral("tray_item_quit"));
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ(exit->text(), t(QStringLiteral("tray_exit")));
  exit->trigger();
  exit->trigger();  // a second click while quitting does nothing

  ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
  // The exact list shows that both steps were done while the leave still had no answer, and that
  // the second click added no repeat.
  EXPECT_EQ(order, (QStringList{"stopHooks", "markCleanShutdown"}));
  EXPECT_EQ(service.last("POST", "/voice/leave")->jsonObject(), (QJsonObject{{"channel", "vc1"}}));

  // 2,999 ms is one short of the limit, so the window must still stand; the next 1 ms makes 3,000
  // and ends the wait.
  clock->advance(2'999);
  EXPECT_FALSE(spinUntil([&] { return order.contains(QStringLiteral("destroyWindow")); }, 50));
  clock->advance(1);
  ASSERT_TRUE(spinUntil([&] { return order.contains(QStringLiteral("destroyWindow")); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(order, (QStringList{"stopHooks", "markCleanShutdown", "destroyWindow"}));
  EXPECT_FALSE(shell.preventClose());
}

TEST_F(TrayQuit, AnAnsweredLeaveEndsAtOnce) {
  trayItem(QStringLiteral("tray_item_quit"))->trigger();
  // Nothing moves the clock here, so it is the answer to the leave that ends the wait, not the
  // three-second limit.
  ASSERT_TRUE(spinUntil([&] { return order.contains(QStringLiteral("destroyWindow")); }));
  EXPECT_EQ(service.count("POST", "/voice/leave"), 1);
  EXPECT_EQ(order, (QStringList{"stopHooks", "markCleanShutdown", "destroyWindow"}));
}
