/*
 * Checks the order, the single run and the time limits of the two ways out of DesktopQuit: the
 * orderly quit and the quit for an update. The fixture writes the calls that reach the fake native
 * channels into log, and some hooks add their own marks, so one list shows the order of both. Time
 * is virtual: a test holds back a native answer, moves the clock to just before and then onto a
 * limit, and looks at what has run. DesktopQuit keeps static state, so the fixture resets it
 * around each test.
 */
#include "support/native_channel_fake.h"
#include "core/time/clock.h"
#include "shared/desktop/desktop_quit.h"
#include "support/test_async.h"

#include <QObject>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

using namespace tavrune;
using tavrune::testing::await;
using tavrune::testing::launch;

namespace {

// Its signal is not emitted here, so a coroutine that awaits it stays suspended. Q_OBJECT in a
// source file is the reason for the moc include at the end.
class Never : public QObject {
  Q_OBJECT
 Q_SIGNALS:
  void fired();
};

class DesktopQuitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hooks are static and capture this fixture or a test's locals, so they must not live on
    // into the next test.
    DesktopQuit::resetForTesting();
    fakes.setOnCall([this](const FakeNativeChannel::Call& c) { log << c.method; });
  }
  void TearDown() override { DesktopQuit::resetForTesting(); }

  ScopedVirtualClock clock;
  FakeNativeChannels fakes;
  QStringList log;
  Never never;
};

}  // namespace

TEST_F(DesktopQuitTest, TheOrderlyQuitRunsOnceInOrder) {
  DesktopQuit::onBeforeExit = [this]() -> QCoro::Task<> {
    log << QStringLiteral("beforeExit");
    co_return;
  };
  auto destroy = [this] { log << QStringLiteral("destroyWindow"); };
  await(DesktopQuit::teardownAndExit(destroy));
  // The first quit has ended by now; a second one that ran again would add its entries to the log
  // a second time.
  await(DesktopQuit::teardownAndExit(destroy));
  EXPECT_EQ(log, (QStringList{"stopHooks", "beforeExit", "destroyWindow"}));
  EXPECT_TRUE(DesktopQuit::quitting());
}

TEST_F(DesktopQuitTest, ASecondQuitWhileTheFirstWaitsDoesNothing) {
  // Holding the answer keeps the first quit suspended, so the second one starts in the middle of
  // it.
  fakes.ptt().hold(QStringLiteral("stopHooks"));
  int destroyed = 0;
  auto first = launch([&]() -> QCoro::Task<> {
    auto quit = DesktopQuit::teardownAndExit([&] { ++destroyed; });
    co_await std::move(quit);
  });
  auto second = launch([&]() -> QCoro::Task<> {
    auto quit = DesktopQuit::teardownAndExit([&] { ++destroyed; });
    co_await std::move(quit);
  });
  EXPECT_EQ(fakes.ptt().count(QStringLiteral("stopHooks")), 1);
  fakes.ptt().release(QStringLiteral("stopHooks"));
  ASSERT_TRUE(tavrune::testing::spinUntil([&] { return destroyed > 0; }));
  // One more turn of the loop gives a wrong second destroy the chance to show before the count is
  // checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(destroyed, 1);
}

TEST_F(DesktopQuitTest, AHostThatNeverAnswersDelaysTheOrderlyQuitBy300MillisecondsAtMost) {
  fakes.ptt().hold(QStringLiteral("stopHooks"));
  DesktopQuit::onBeforeExit = [this]() -> QCoro::Task<> {
    log << QStringLiteral("beforeExit");
    co_return;
  };
  bool destroyed = false;
  auto quitting = launch([&]() -> QCoro::Task<> {
    auto quit = DesktopQuit::teardownAndExit([&] { destroyed = true; });
    co_await std::move(quit);
  });
  // At 299 ms the quit still waits for stopHooks and has not reached the hook; the next
  // millisecond completes the 300 and lets it go on without the answer.
  clock->advance(299);
  EXPECT_FALSE(destroyed);
  EXPECT_FALSE(log.contains(QStringLiteral("beforeExit")));
  clock->advance(1);
  ASSERT_TRUE(tavrune::testing::spinUntil([&] { return destroyed; }));
  EXPECT_EQ(log, (QStringList{"stopHooks", "beforeExit"}));
  fakes.ptt().release(QStringLiteral("stopHooks"));
}

TEST_F(DesktopQuitTest, ErrorsOfTheHooksDoNotStopTheQuit) {
  fakes.ptt().fail(QStringLiteral("stopHooks"));
  DesktopQuit::onBeforeExit = []() -> QCoro::Task<> {
    throw std::runtime_error("voice leave failed");
    // Not reached, but a co_return makes the lambda a coroutine, so the exception travels in its
    // task and comes out where the task is awaited.
    co_return;
  };
  bool destroyed = false;
  await(DesktopQuit::teardownAndExit([&] { destroyed = true; }));
  EXPECT_TRUE(destroyed);
}

TEST_F(DesktopQuitTest, TheUpdateQuitWaitsAtMost300And250Milliseconds) {
  fakes.ptt().hold(QStringLiteral("stopHooks"));
  bool hookStarted = false;
  DesktopQuit::onBeforeUpdateQuit = [this, &hookStarted]() -> QCoro::Task<> {
    hookStarted = true;
    co_await qCoro(&never, &Never::fired);  // a hook that hangs
  };
  std::optional<int> exitCode;
  auto quitting = launch([&]() -> QCoro::Task<> {
    auto quit = DesktopQuit::quitForUpdate([&](int c) { exitCode = c; });
    co_await std::move(quit);
  });
  // The flag is up while the quit is still waiting, not just at its end.
  EXPECT_TRUE(DesktopQuit::quitting());
  // The two limits run one after the other: the hook starts at 300 ms, when stopHooks is given up,
  // and the exit code comes at 300 + 250 = 550 ms, not at 549.
  clock->advance(299);
  EXPECT_FALSE(hookStarted);
  clock->advance(1);
  EXPECT_TRUE(hookStarted);
  EXPECT_FALSE(exitCode);
  clock->advance(249);
  EXPECT_FALSE(exitCode);
  clock->advance(1);
  ASSERT_TRUE(exitCode);
  EXPECT_EQ(*exitCode, 0);
}

TEST_F(DesktopQuitTest, TheUpdateQuitGoesOnAtOnceWhenEverythingAnswers) {
  int marked = 0;
  DesktopQuit::onBeforeUpdateQuit = [&marked]() -> QCoro::Task<> {
    ++marked;
    co_return;
  };
  std::optional<int> exitCode;
  // The virtual clock is not moved in this test, so no time limit can be what lets the quit go on.
  await(DesktopQuit::quitForUpdate([&](int c) { exitCode = c; }));
  EXPECT_EQ(marked, 1);
  EXPECT_EQ(exitCode, std::optional<int>(0));
  EXPECT_EQ(log, QStringList{"stopHooks"});
}

TEST_F(DesktopQuitTest, AwaitWithinTellsWhetherTheTaskEndedInTime) {
  std::optional<bool> fast, slow;
  auto a = launch([&]() -> QCoro::Task<> { fast = co_await awaitWithin(Clock::instance().sleep(100), 300); });
  auto b = launch([&]() -> QCoro::Task<> { slow = co_await awaitWithin(Clock::instance().sleep(500), 300); });
  // At 100 ms the short sleep ends and gives true, while the long one is undecided; at 300 ms its
  // limit passes first and gives false.
  clock->advance(100);
  EXPECT_EQ(fast, std::optional<bool>(true));
  EXPECT_FALSE(slow);
  clock->advance(200);
  EXPECT_EQ(slow, std::optional<bool>(false));
  clock->advance(500);  // the slow task ending late changes nothing
  EXPECT_EQ(slow, std::optional<bool>(false));
}

#include "desktop_quit_test.moc"
