/*
 * Supplies the time and timers, either from the system or from a simulated clock that moves only
 * when told. Callers go through Clock::instance(), so setting g_clock redirects time queries,
 * sleeps and single shots together. sleep() and singleShot() rest on createTimer() and work with
 * both clocks. Virtual timers enter themselves in their clock's list, from which advance() fires
 * the due ones in order. A timer stays with the clock that created it, even after the instance is
 * changed.
 */
#include "core/time/clock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <limits>

namespace tavrune {

namespace {

// Not owned. Whoever sets it must set it back to null before destroying the clock, as
// ScopedVirtualClock does.
Clock* g_clock = nullptr;

class QtTimer final : public Timer {
 public:
  explicit QtTimer(QObject* parent) : Timer(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Timer::timeout);
  }
  void start(qint64 intervalMs) override {
    // QTimer takes an int here, so a negative interval becomes 0 and a very long one is capped at
    // about 24.8 days instead of wrapping.
    timer_.start(static_cast<int>(std::clamp<qint64>(intervalMs, 0, std::numeric_limits<int>::max())));
  }
  void stop() override { timer_.stop(); }
  bool isActive() const override { return timer_.isActive(); }
  void setSingleShot(bool singleShot) override { timer_.setSingleShot(singleShot); }
  qint64 intervalMs() const override { return timer_.interval(); }

 private:
  QTimer timer_;
};

}  // namespace

Clock& Clock::instance() {
  static SystemClock system;
  return g_clock ? *g_clock : system;
}

void Clock::setInstance(Clock* clock) { g_clock = clock; }

QCoro::Task<> Clock::sleep(qint64 ms) {
  // Owned by the coroutine frame, so the timer survives the suspension and is deleted when the
  // coroutine ends.
  std::unique_ptr<Timer> timer(createTimer(nullptr));
  timer->setSingleShot(true);
  timer->start(ms);
  co_await qCoro(timer.get(), &Timer::timeout);
}

void Clock::singleShot(qint64 ms, QObject* context, std::function<void()> fn) {
  Timer* timer = createTimer(nullptr);
  timer->setSingleShot(true);
  QPointer<QObject> guard(context);
  // A null guard alone cannot tell "no context given" from "context destroyed"; only the second
  // may suppress fn.
  const bool guarded = context != nullptr;
  QObject::connect(timer, &Timer::timeout, timer, [timer, guard, guarded, fn = std::move(fn)] {
    // deleteLater() because this runs inside the timer's own signal, where deleting it directly
    // would pull the object from under the emission.
    timer->deleteLater();
    if (guarded && !guard) return;
    fn();
  });
  if (context) {
    // If the context dies first, the timer is released at once instead of lingering until it is
    // due. Having the timer as receiver drops this connection when the timer goes first.
    QObject::connect(context, &QObject::destroyed, timer, [timer] {
      timer->stop();
      timer->deleteLater();
    });
  }
  timer->start(ms);
}

qint64 SystemClock::nowMs() const { return QDateTime::currentMSecsSinceEpoch(); }

Timer* SystemClock::createTimer(QObject* parent) { return new QtTimer(parent); }

class VirtualClock::VirtualTimer final : public Timer {
 public:
  VirtualTimer(VirtualClock* clock, QObject* parent) : Timer(parent), clock_(clock) {
    clock_->timers_.append(this);
  }
  ~VirtualTimer() override {
    // clock_ is null when the clock was destroyed first; its list is then gone too.
    if (clock_) clock_->timers_.removeAll(this);
  }
  void start(qint64 intervalMs) override {
    interval_ = std::max<qint64>(0, intervalMs);
    dueMs_ = clock_ ? clock_->nowMs_ + interval_ : 0;
    active_ = true;
    // Each start takes a new number, so of two timers due at the same millisecond the one started
    // earlier fires first.
    seq_ = ++s_seq;
  }
  void stop() override { active_ = false; }
  bool isActive() const override { return active_; }
  void setSingleShot(bool singleShot) override { singleShot_ = singleShot; }
  qint64 intervalMs() const override { return interval_; }

  void fire() {
    // State is settled before the signal goes out, so a slot can stop or restart the timer without
    // fire() overwriting that.
    if (singleShot_) {
      active_ = false;
    } else {
      // Counted from the last due time, so a 100 ms timer started at 0 fires at 100, 200 and 300
      // without drift. The step of at least 1 keeps a zero interval from staying due at the same
      // instant, which would trap advance() in its loop.
      dueMs_ += std::max<qint64>(1, interval_);
    }
    Q_EMIT timeout();
  }

  VirtualClock* clock_;
  qint64 interval_ = 0;
  qint64 dueMs_ = 0;
  quint64 seq_ = 0;
  bool active_ = false;
  bool singleShot_ = false;
  static inline quint64 s_seq = 0;
};

VirtualClock::VirtualClock(qint64 startMs) : nowMs_(startMs) {}

VirtualClock::~VirtualClock() {
  // Timers belong to their creators and may outlive the clock, so their pointers back to it are
  // cleared.
  for (auto* t : timers_) t->clock_ = nullptr;
}

Timer* VirtualClock::createTimer(QObject* parent) { return new VirtualTimer(this, parent); }

int VirtualClock::activeTimers() const {
  return static_cast<int>(std::count_if(timers_.begin(), timers_.end(), [](auto* t) { return t->active_; }));
}

qint64 VirtualClock::nextDueMs() const {
  // -1 stands for no active timer and is returned as such.
  qint64 best = -1;
  for (auto* t : timers_) {
    if (t->active_ && (best < 0 || t->dueMs_ < best)) best = t->dueMs_;
  }
  return best;
}

bool VirtualClock::hasTimerDueAt(qint64 dueMs) const {
  for (auto* t : timers_) {
    if (t->active_ && t->dueMs_ == dueMs) return true;
  }
  return false;
}

void VirtualClock::advance(qint64 ms) {
  const qint64 target = nowMs_ + std::max<qint64>(0, ms);
  // Queued work runs at the old time first, so timers it starts are counted from there and can
  // still fire in this advance.
  QCoreApplication::processEvents();
  for (;;) {
    VirtualTimer* next = nullptr;
    // The list is searched afresh for each firing, since slots and events may add, restart or
    // destroy timers.
    for (auto* t : timers_) {
      if (!t->active_ || t->dueMs_ > target) continue;
      if (!next || t->dueMs_ < next->dueMs_ || (t->dueMs_ == next->dueMs_ && t->seq_ < next->seq_)) next = t;
    }
    if (!next) break;
    // Time stands at the due moment while the slots run. In advance(1000) from 0 with a timer due
    // at 300, its slot sees 300; a 200 ms timer started there is due at 500 and fires in the same
    // call.
    nowMs_ = std::max(nowMs_, next->dueMs_);
    next->fire();
    QCoreApplication::processEvents();
  }
  nowMs_ = target;
  QCoreApplication::processEvents();
}

ScopedVirtualClock::ScopedVirtualClock(qint64 startMs) : clock_(startMs) { Clock::setInstance(&clock_); }

// Goes back to the system clock, not to a clock set earlier, so these scopes do not nest.
ScopedVirtualClock::~ScopedVirtualClock() { Clock::setInstance(nullptr); }

}  // namespace tavrune
