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
  if (!timer_) {
    timer_ = clock_.createTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &Timer::timeout, this, [this] { trim_(); });
  }
  timer_->start(kQuietMs);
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
