/*
 * Condenses request outcomes and a maintenance notice into one state. The report methods change
 * counters and flags, and state() derives its answer from them on each call: maintenance first,
 * then busy, then unreachable. The busy period is a deadline compared with Clock, so it lapses by
 * itself and without a signal.
 */
#include "core/service_status/service_status.h"

#include "core/time/clock.h"

#include <algorithm>

namespace tavrune {

namespace {
constexpr int kMinBusySeconds = 20;
constexpr int kUnreachableAfter = 3;
}  // namespace

ServiceStatus::ServiceStatus(QObject* parent) : QObject(parent) {}

ServiceStatus& ServiceStatus::instance() {
  static ServiceStatus status;
  return status;
}

bool ServiceStatus::busy() const {
  return busyUntilMs_.has_value() && Clock::instance().nowMs() < *busyUntilMs_;
}

void ServiceStatus::reportFailure() {
  ++consecutiveFailures_;
  // Failures one and two only count; the third sets the flag and emits. Later ones stay quiet
  // until a reply clears the flag.
  if (!unreachable_ && consecutiveFailures_ >= kUnreachableAfter) {
    unreachable_ = true;
    Q_EMIT changed();
  }
}

void ServiceStatus::reportReachable() {
  consecutiveFailures_ = 0;
  // Read before the reset, because busy() is false once the deadline is gone. A deadline that has
  // already lapsed does not count as a change.
  const bool wasBusy = busy();
  busyUntilMs_.reset();
  unavailable_ = false;
  retryAfterSeconds_ = 0;
  if (unreachable_ || wasBusy) {
    unreachable_ = false;
    Q_EMIT changed();
  }
}

void ServiceStatus::reportAtCapacity(bool unavailable, int seconds) {
  consecutiveFailures_ = 0;
  unreachable_ = false;
  unavailable_ = unavailable;
  retryAfterSeconds_ = seconds;
  // A wait of 5 seconds is raised to 20, so the deadline is now + 20000 ms while
  // retryAfterSeconds_ keeps 5. Widening to qint64 before the multiplication keeps a large wait
  // from overflowing int.
  busyUntilMs_ = Clock::instance().nowMs() + qint64(std::max(seconds, kMinBusySeconds)) * 1000;
  Q_EMIT changed();
}

void ServiceStatus::setMaintenance(const QString& text, bool blocking) {
  const QString trimmed = text.trimmed();
  // Compared after trimming, so a repeated notice that differs only in outer blanks emits nothing.
  if (trimmed == maintenanceText_ && blocking == maintenanceBlocking_) return;
  maintenanceText_ = trimmed;
  maintenanceBlocking_ = blocking;
  Q_EMIT changed();
}

ServiceState ServiceStatus::state() const {
  if (!maintenanceText_.isEmpty()) {
    return maintenanceBlocking_ ? ServiceState::MaintenanceBlocking : ServiceState::Maintenance;
  }
  if (busy()) return unavailable_ ? ServiceState::Unavailable : ServiceState::Busy;
  if (unreachable_) return ServiceState::Unreachable;
  return ServiceState::Ok;
}

}  // namespace tavrune
