#pragma once

#include <QDateTime>
#include <QTimeZone>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

// A timer whose time source is a Clock. Production timers are QTimers; under a
// VirtualClock they fire only when the test advances time.
class Timer : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~Timer() override = default;

  virtual void start(qint64 intervalMs) = 0;
  virtual void stop() = 0;
  virtual bool isActive() const = 0;
  virtual void setSingleShot(bool singleShot) = 0;
  virtual qint64 intervalMs() const = 0;

 Q_SIGNALS:
  void timeout();
};

// The one source of "now" and of timers. Every timer and time stamp that has a
// number attached (back-offs, heartbeats, deadlines, busy windows) goes through
// it so tests can drive time instead of sleeping.
class Clock {
 public:
  virtual ~Clock() = default;

  virtual qint64 nowMs() const = 0;
  QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(nowMs(), Qt::UTC); }

  // The timer is owned by `parent` (or by the caller when parent is null).
  virtual Timer* createTimer(QObject* parent) = 0;

  // Completes after `ms` of this clock's time. Callers that touch an owner
  // afterwards check their QPointer to it, as after every co_await.
  QCoro::Task<> sleep(qint64 ms);

  // Runs `fn` once after `ms`, unless `context` has been destroyed.
  void singleShot(qint64 ms, QObject* context, std::function<void()> fn);

  // The process clock: the system clock unless a test installed another one.
  static Clock& instance();
  // Installs a clock for the process (tests); nullptr restores the system clock.
  static void setInstance(Clock* clock);
};

class SystemClock final : public Clock {
 public:
  qint64 nowMs() const override;
  Timer* createTimer(QObject* parent) override;
};

// Deterministic time for tests: now() starts at a fixed epoch and moves only
// through advance(), which fires due timers in time order.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(qint64 startMs = 1'780'000'000'000);
  ~VirtualClock() override;

  qint64 nowMs() const override { return nowMs_; }
  Timer* createTimer(QObject* parent) override;

  // Moves time forward by `ms`, firing every timer that falls due on the way
  // (each at its own due time), and processes posted events between firings.
  void advance(qint64 ms);
  // Number of running timers (for assertions on cleanup).
  int activeTimers() const;
  // The next due time of any running timer, or -1.
  qint64 nextDueMs() const;
  // Whether a running timer is due at exactly `dueMs`.
  bool hasTimerDueAt(qint64 dueMs) const;

 private:
  friend class VirtualTimer;
  class VirtualTimer;
  qint64 nowMs_;
  QList<VirtualTimer*> timers_;
};

// Installs a VirtualClock as the process clock for the lifetime of the object.
class ScopedVirtualClock {
 public:
  explicit ScopedVirtualClock(qint64 startMs = 1'780'000'000'000);
  ~ScopedVirtualClock();
  VirtualClock& clock() { return clock_; }
  VirtualClock* operator->() { return &clock_; }

 private:
  VirtualClock clock_;
};

}  // namespace tavrune
