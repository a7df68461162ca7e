/*
 * Supplies the process's updater and a portable one that has no installer to run. The process gets
 * a FeedPlatformUpdater with a process-based installer. The portable updater stores its settings
 * and answers a background check with two events and a log line, without any network access.
 */
#include "core/update/platform_updater.h"

#include "core/update/feed_platform_updater.h"
#include "core/update/update_installer.h"

#include "core/logging/app_logger.h"
#include "core/time/clock.h"

#include <stdexcept>

namespace tavrune {

PlatformUpdater& PlatformUpdater::instance() {
  // Created at first use and never deleted, so references to it stay valid until the process ends.
  static auto* updater = new FeedPlatformUpdater(std::make_unique<ProcessUpdateInstaller>());
  return *updater;
}

PortablePlatformUpdater::PortablePlatformUpdater(QObject* parent) : PlatformUpdater(parent) {}

void PortablePlatformUpdater::setFeedUrl(const QString& url) { feedUrl_ = url; }

void PortablePlatformUpdater::setScheduledCheckInterval(int seconds) {
  intervalSeconds_ = seconds;
  if (!timer_) {
    timer_ = Clock::instance().createTimer(this);
    // The connection is made once, when the timer is created; later calls only start or stop that
    // timer, so a timeout never runs two checks.
    connect(timer_, &Timer::timeout, this, [this] { checkInBackground(); });
  }
  if (seconds > 0) {
    timer_->start(static_cast<qint64>(seconds) * 1000);
  } else {
    timer_->stop();
  }
}

QCoro::Task<> PortablePlatformUpdater::checkInBackground() {
  if (feedUrl_.isEmpty()) throw std::runtime_error("no feed address set");
  ++checks_;
  Q_EMIT event(QStringLiteral("checking-for-update"));
  AppLogger::instance().i(QStringLiteral("auto-updater: feed %1 noted; no platform installer here").arg(feedUrl_));
  Q_EMIT event(QStringLiteral("update-not-available"));
  co_return;
}

QCoro::Task<> PortablePlatformUpdater::checkWithUi() {
  // Failing here sends the block screen's button to the installer address.
  throw std::runtime_error("no platform updater on this system");
  // Never reached, but it makes this function a coroutine, so the exception is kept in the task
  // and appears at the caller's co_await.
  co_return;
}

}  // namespace tavrune
