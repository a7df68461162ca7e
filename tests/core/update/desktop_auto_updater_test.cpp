/*
 * Runs the updater start-up, the manual check and the quit sequence against a scripted platform
 * updater that records its calls and can fail on request. Outcomes are read from that record, the
 * application log, the updateApplying state and a counter behind the quit hook. A virtual clock
 * makes the one-second quit delay and the hourly schedule exact.
 */
#include "core/logging/app_logger.h"
#include "core/time/clock.h"
#include "core/update/desktop_auto_updater.h"
#include "core/update/platform_updater.h"
#include "core/update/update_state.h"
#include "support/test_async.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tavrune;
using tavrune::testing::await;

namespace {

// Calls of all kinds share one list, so their order can be checked too. A failing check is
// recorded before it throws, and the exception reaches whoever awaits the task.
class ScriptedUpdater : public PlatformUpdater {
 public:
  QStringList calls;
  bool failBackground = false;
  bool failUi = false;
  void setFeedUrl(const QString& url) override { calls << QStringLiteral("feed ") + url; }
  void setScheduledCheckInterval(int seconds) override { calls << QStringLiteral("interval %1").arg(seconds); }
  QCoro::Task<> checkInBackground() override {
    calls << QStringLiteral("background");
    if (failBackground) throw std::runtime_error("feed unreachable");
    co_return;
  }
  QCoro::Task<> checkWithUi() override {
    calls << QStringLiteral("ui");
    if (failUi) throw std::runtime_error("no updater");
    co_return;
  }
};

// Matches the start of a message, so a test can leave out a variable ending. It relies on SetUp
// clearing the log, or lines from an earlier test would count.
bool logged(const QString& text) {
  for (const auto& e : AppLogger::instance().lines()) {
    if (e.message.startsWith(text)) return true;
  }
  return false;
}

class AutoUpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppLogger::instance().clear();
    updateApplying().set(false);
    // The hook is global and captures this fixture, so TearDown has to clear it before the counter
    // goes away.
    quitForUpdateHook() = [this] { ++quits; };
  }
  void TearDown() override {
    quitForUpdateHook() = nullptr;
    updateApplying().set(false);
  }
  ScopedVirtualClock clock;
  ScriptedUpdater updater;
  int quits = 0;
};

}  // namespace

TEST_F(AutoUpdaterTest, StartSetsFeedAndHourlyScheduleThenChecks) {
  await(initDesktopAutoUpdater(updater));
  // The feed address comes before the first check, which needs it. The interval is in seconds,
  // 3600 for an hour.
  EXPECT_EQ(updater.calls, (QStringList{QStringLiteral("feed ") + updateFeedUrl(), "interval 3600", "background"}));
  EXPECT_FALSE(logged(QStringLiteral("desktop auto-updater init failed: ")));
}

TEST_F(AutoUpdaterTest, AFailingStartOnlyWarns) {
  updater.failBackground = true;
  // The exception from the background check stops inside the start-up and shows up as a log line
  // ending in its text.
  EXPECT_NO_THROW(await(initDesktopAutoUpdater(updater)));
  EXPECT_TRUE(logged(QStringLiteral("desktop auto-updater init failed: feed unreachable")));
}

TEST_F(AutoUpdaterTest, ManualCheckAnswersWhetherTheUpdaterRan) {
  EXPECT_TRUE(await(checkForUpdatesNow(updater)));
  updater.failUi = true;
  // The thrown error becomes a plain false, which the caller can act on without handling
  // exceptions.
  EXPECT_FALSE(await(checkForUpdatesNow(updater)));
  EXPECT_TRUE(logged(QStringLiteral("manual update check failed: no updater")));
}

TEST_F(AutoUpdaterTest, QuitEventCoversTheWindowAndQuitsOnceASecondLater) {
  await(initDesktopAutoUpdater(updater));
  Q_EMIT updater.event(QStringLiteral("update-downloaded"));
  // A finished download alone does not cover the window; that waits for the quit event.
  EXPECT_FALSE(updateApplying().value());
  Q_EMIT updater.event(QStringLiteral("before-quit-for-update"));
  // Sent twice on purpose: the second event must not schedule a second quit.
  Q_EMIT updater.event(QStringLiteral("before-quit-for-update"));
  EXPECT_TRUE(updateApplying().value());
  EXPECT_TRUE(logged(QStringLiteral("auto-updater: quitting so the installer can run")));
  clock->advance(999);
  EXPECT_EQ(quits, 0);
  clock->advance(1);
  EXPECT_EQ(quits, 1);
  // Long enough for a quit scheduled by the duplicate event to show itself.
  clock->advance(5'000);
  EXPECT_EQ(quits, 1);
}

TEST(PortablePlatformUpdater, RunsTheScheduledCheckOnTheClock) {
  ScopedVirtualClock clock;
  PortablePlatformUpdater updater;
  updater.setFeedUrl(QStringLiteral("https://example.test/appcast.xml"));
  updater.setScheduledCheckInterval(3600);
  // Two hours in milliseconds against an interval given in seconds. Exactly two checks also means
  // that setting the interval does not run one at once.
  clock->advance(3600'000 * 2);
  EXPECT_EQ(updater.checks(), 2);
  EXPECT_THROW(await(updater.checkWithUi()), std::runtime_error)
      << "no installer here, so the block screen falls back to the browser";
}
