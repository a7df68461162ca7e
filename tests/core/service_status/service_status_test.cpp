/*
 * Checks how ServiceStatus folds failures, capacity reports and maintenance notices into one
 * state, and that it signals once per change. Timing comes from a virtual clock moved by hand, so
 * a window of a minute ends without waiting.
 */
#include "core/service_status/service_status.h"

#include "core/time/clock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tavrune;

class ServiceStatusTest : public ::testing::Test {
 protected:
  // Declared before the status, so it is in place when the status is built and is destroyed after
  // it.
  ScopedVirtualClock clock;
  ServiceStatus status;
};

TEST_F(ServiceStatusTest, ThirdFailureMakesUnreachableAndGoodReplyClearsIt) {
  QSignalSpy spy(&status, &ServiceStatus::changed);
  status.reportFailure();
  status.reportFailure();
  EXPECT_EQ(status.state(), ServiceState::Ok);
  EXPECT_EQ(spy.count(), 0);
  status.reportFailure();
  EXPECT_EQ(status.state(), ServiceState::Unreachable);
  // A fourth failure changes nothing, so the count stays at one.
  status.reportFailure();
  EXPECT_EQ(spy.count(), 1);
  status.reportReachable();
  EXPECT_EQ(status.state(), ServiceState::Ok);
  EXPECT_EQ(spy.count(), 2);
  status.reportReachable();
  EXPECT_EQ(spy.count(), 2);
}

TEST_F(ServiceStatusTest, BusyWindowIsAtLeastTwentySeconds) {
  struct Case { bool unavailable; int seconds; qint64 busyMs; ServiceState state; };
  // The reported seconds are raised to at least 20: 5, 0 and -3 give 20000 ms, while 60 gives
  // 60000 ms.
  const Case cases[] = {
      {false, 5, 20'000, ServiceState::Busy},
      {false, 0, 20'000, ServiceState::Busy},
      {false, -3, 20'000, ServiceState::Busy},
      {false, 60, 60'000, ServiceState::Busy},
      {true, 30, 30'000, ServiceState::Unavailable},
  };
  for (const auto& c : cases) {
    ServiceStatus s;
    s.reportAtCapacity(c.unavailable, c.seconds);
    EXPECT_EQ(s.state(), c.state) << c.seconds;
    // The state must hold through the last millisecond of the window and end on the next.
    clock->advance(c.busyMs - 1);
    EXPECT_EQ(s.state(), c.state) << c.seconds;
    clock->advance(1);
    EXPECT_EQ(s.state(), ServiceState::Ok) << c.seconds;
  }
}

TEST_F(ServiceStatusTest, ReachableEndsBusyAtOnce) {
  status.reportAtCapacity(false, 60);
  QSignalSpy spy(&status, &ServiceStatus::changed);
  status.reportReachable();
  EXPECT_EQ(status.state(), ServiceState::Ok);
  EXPECT_EQ(spy.count(), 1);
}

TEST_F(ServiceStatusTest, MaintenanceWinsAndNotifiesOncePerChange) {
  QSignalSpy spy(&status, &ServiceStatus::changed);
  for (int i = 0; i < 3; ++i) status.reportFailure();
  // The text is trimmed before it is stored, so repeating it without the spaces is no change. The
  // two signals counted below are for unreachable and then maintenance.
  status.setMaintenance(QStringLiteral("  Upgrading  "), false);
  EXPECT_EQ(status.state(), ServiceState::Maintenance);
  EXPECT_EQ(status.maintenanceText(), QStringLiteral("Upgrading"));
  status.setMaintenance(QStringLiteral("Upgrading"), false);
  EXPECT_EQ(spy.count(), 2);
  // The report is remembered beneath the maintenance state. Once a blank text ends maintenance,
  // busy shows, because the clock has not moved and the window is still open.
  status.reportAtCapacity(false, 10);
  EXPECT_EQ(status.state(), ServiceState::Maintenance);
  status.setMaintenance(QStringLiteral("Upgrading"), true);
  EXPECT_EQ(status.state(), ServiceState::MaintenanceBlocking);
  status.setMaintenance(QStringLiteral("   "), false);
  EXPECT_EQ(status.state(), ServiceState::Busy);
}
