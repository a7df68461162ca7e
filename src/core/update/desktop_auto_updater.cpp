/*
 * Connects the application to a PlatformUpdater. Start-up sets the feed and the schedule and runs
 * a first check, while a manual check sets the feed again and reports success as a bool. The
 * updater answers through events, and its quit event marks the update as applying and calls the
 * quit hook a second later. Exceptions from these calls end as log warnings.
 */
#include "core/update/desktop_auto_updater.h"

#include "core/logging/app_logger.h"
#include "core/server/server_config.h"
#include "core/time/clock.h"
#include "core/update/platform_updater.h"
#include "core/update/update_state.h"

#include <QPointer>

#include <exception>

namespace tavrune {

namespace {

QString errorText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

// Fires once: the updater may repeat the event.
void listenForQuit(PlatformUpdater& updater) {
  // The flag is shared with the lambda, so it outlives this function and a repeated event still
  // finds it set.
  auto fired = std::make_shared<bool>(false);
  QObject::connect(&updater, &PlatformUpdater::event, &updater, [fired, &updater](const QString& name) {
    if (name != QLatin1String("before-quit-for-update") || *fired) return;
    *fired = true;
    AppLogger::instance().i(QStringLiteral("auto-updater: quitting so the installer can run"));
    updateApplying().set(true);
    // The updater is the context, so the call is dropped if it is destroyed within the second. The
    // hook is looked up only when the time is over, and an empty one is skipped.
    Clock::instance().singleShot(1000, &updater, [] {
      if (quitForUpdateHook()) quitForUpdateHook()();
    });
  });
}

}  // namespace

QString updateFeedUrl() { return ServerConfig::webBase() + QStringLiteral("/download/appcast.xml"); }

QCoro::Task<> initDesktopAutoUpdater() { co_await initDesktopAutoUpdater(PlatformUpdater::instance()); }

QCoro::Task<> initDesktopAutoUpdater(PlatformUpdater& updater) {
  std::exception_ptr failure;
  try {
    // Listening comes first because the background check below can already lead to the quit event.
    listenForQuit(updater);
    updater.setFeedUrl(updateFeedUrl());
    updater.setScheduledCheckInterval(kUpdaterCheckIntervalSeconds);
    co_await updater.checkInBackground();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) AppLogger::instance().w(QStringLiteral("desktop auto-updater init failed: ") + errorText(failure));
}

QCoro::Task<bool> checkForUpdatesNow() { co_return co_await checkForUpdatesNow(PlatformUpdater::instance()); }

QCoro::Task<bool> checkForUpdatesNow(PlatformUpdater& updater) {
  std::exception_ptr failure;
  try {
    updater.setFeedUrl(updateFeedUrl());
    co_await updater.checkWithUi();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return true;
  AppLogger::instance().w(QStringLiteral("manual update check failed: ") + errorText(failure));
  co_return false;
}

}  // namespace tavrune
