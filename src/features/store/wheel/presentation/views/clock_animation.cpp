/*
 * Turns timer ticks into progress measured on the clock, so a late tick costs frames but does not
 * stretch the run.
 */
#include "features/store/wheel/presentation/views/clock_animation.h"

#include "core/time/clock.h"

#include <algorithm>

namespace tavrune {

ClockAnimation::ClockAnimation(qint64 durationMs, QObject* parent) : QObject(parent), durationMs_(durationMs) {}

ClockAnimation::~ClockAnimation() {
  if (frames_) frames_->stop();
}

void ClockAnimation::start() {
  if (!frames_) {
    frames_ = Clock::instance().createTimer(this);
    connect(frames_, &Timer::timeout, this, &ClockAnimation::step);
  }
  startedMs_ = Clock::instance().nowMs();
  value_ = 0;
  running_ = true;
  frames_->start(kFrameMs);
  Q_EMIT ticked(0);
}

void ClockAnimation::cancel() {
  if (!running_) return;
  running_ = false;
  frames_->stop();
  Q_EMIT ended(false);
}

void ClockAnimation::step() {
  if (!running_) return;
  const qint64 elapsed = Clock::instance().nowMs() - startedMs_;
  // A duration of zero or less completes on the first tick; 75 ms of 300 gives 0.25.
  value_ = durationMs_ <= 0 ? 1 : std::clamp(qreal(elapsed) / durationMs_, 0.0, 1.0);
  Q_EMIT ticked(value_);
  if (value_ < 1) return;
  // Cleared before ended() goes out, so a handler can start the next run.
  running_ = false;
  frames_->stop();
  Q_EMIT ended(true);
}

}  // namespace tavrune
