#include "core/platform/idle_heap_trim.h"

#include "core/time/clock.h"

#include <QCoreApplication>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tavrune {

IdleHeapTrim::IdleHeapTrim(Clock& clock, std::function<void()> trim, QObject* parent)
    : QObject(parent), clock_(clock), trim_(std::move(trim)) {}

void IdleHeapTrim::request() {
  // Every wheel notch and click asks: the time is noted, and the timer, once
  // running, is left to run and waits again for what is left of the quiet.
  lastRequestMs_ = clock_.nowMs();
  if (!timer_) {
    timer_ = clock_.createTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &Timer::timeout, this, [this] {
      const qint64 quietFor = clock_.nowMs() - lastRequestMs_;
      if (quietFor < kQuietMs) {
        timer_->start(kQuietMs - quietFor);
        return;
      }
      trim_();
    });
  }
  if (!timer_->isActive()) timer_->start(kQuietMs);
}

IdleHeapTrim& IdleHeapTrim::instance() {
  // On the system clock even where a test installed another: this one
  // outlives any test's clock, and trimming early or late changes nothing a
  // test could see. Owned by the application, so its timer goes before the
  // event loop does.
  static SystemClock clock;
  static QPointer<IdleHeapTrim> trim;
  if (!trim) trim = new IdleHeapTrim(clock, &trimNow, QCoreApplication::instance());
  return *trim;
}

void IdleHeapTrim::trimNow() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace tavrune
