#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace tavrune {

class PlatformUpdater;

inline constexpr int kUpdaterCheckIntervalSeconds = 3600;

// The appcast file on the download host (next to the web app).
QString updateFeedUrl();

// Start-up: listens for the updater's quit event, sets the feed and the
// hourly schedule and runs a background check. Failures are logged only.
QCoro::Task<> initDesktopAutoUpdater();
QCoro::Task<> initDesktopAutoUpdater(PlatformUpdater& updater);

// A check with the updater's own interface; false (and a warning) when
// setting the feed or checking failed.
QCoro::Task<bool> checkForUpdatesNow();
QCoro::Task<bool> checkForUpdatesNow(PlatformUpdater& updater);

}  // namespace tavrune
