/*
 * Checks a hand-driven clock whose time moves when advance is called, firing the timers that fall
 * due on the way. Timers, one-off callbacks and coroutine sleeps all hang on that same time, so
 * the tests need no real waiting.
 */
#include "core/time/clock.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include "support/test_async.h"

#include <gtest/gtest.h>

using namespace tavrune;
using tavrune::testing::launch;

TEST(VirtualClock, FiresTimersInDueOrderAtTheirOwnTime) {
  VirtualClock clock(1000);
  QObject owner;
  std::vector<std::pair<int, qint64>> fired;
  auto* a = clock.createTimer(&owner);
  auto* b = clock.createTimer(&owner);
  a->setSingleShot(true);
  QObject::connect(a, &Timer::timeout, [&] { fired.emplace_back(1, clock.nowMs()); });
  QObject::connect(b, &Timer::timeout, [&] { fired.emplace_back(2, clock.nowMs()); });
  a->start(300);
  b->start(200);
  // Timer b repeats and is due at 1200 and 1400, then at 1600, past the end at 1450; a is due once
  // at 1300. Inside a callback the clock shows the due time, not the end of the step.
  clock.advance(450);
  ASSERT_EQ(fired.size(), 3u);
  EXPECT_EQ(fired[0], std::make_pair(2, qint64(1200)));
  EXPECT_EQ(fired[1], std::make_pair(1, qint64(1300)));
  EXPECT_EQ(fired[2], std::make_pair(2, qint64(1400)));
  EXPECT_EQ(clock.nowMs(), 1450);
  EXPECT_EQ(clock.activeTimers(), 1);
}

TEST(VirtualClock, StoppedAndDestroyedTimersDoNotFire) {
  VirtualClock clock;
  int count = 0;
  // Without a parent the timer belongs to the test, which deletes it below while it is running.
  auto* t = clock.createTimer(nullptr);
  QObject::connect(t, &Timer::timeout, [&] { ++count; });
  t->start(10);
  t->stop();
  clock.advance(100);
  EXPECT_EQ(count, 0);
  t->start(10);
  delete t;
  clock.advance(100);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(clock.activeTimers(), 0);
}

TEST(VirtualClock, SleepResumesOnlyWhenTimeAdvances) {
  ScopedVirtualClock scoped;
  bool done = false;
  auto task = launch([&]() -> QCoro::Task<> {
    // The sleep asks the shared instance for its clock, so the scoped replacement has to be in
    // place before the task starts.
    co_await Clock::instance().sleep(5000);
    done = true;
  });
  scoped->advance(4999);
  EXPECT_FALSE(done);
  scoped->advance(1);
  EXPECT_TRUE(done);
}

TEST(VirtualClock, SingleShotIsDroppedWithItsContext) {
  VirtualClock clock;
  int count = 0;
  auto* ctx = new QObject;
  clock.singleShot(50, ctx, [&] { ++count; });
  // With a null context the callback is bound to no object's lifetime, so it still fires and
  // accounts for the count of one.
  clock.singleShot(50, nullptr, [&] { ++count; });
  delete ctx;
  clock.advance(60);
  EXPECT_EQ(count, 1);
}
