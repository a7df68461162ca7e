#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tavrune {

class PlatformUpdater;

// The app category's "check for updates": the updater's own check, then a
// refresh of the in-app update state without waiting. Answers the message
// to show: none when the updater ran its check (it presents the result
// itself), "update_check_failed" when it could not.
QCoro::Task<std::optional<QString>> runManualUpdateCheck(PlatformUpdater& updater,
                                                         std::function<void()> refreshUpdateState);

}  // namespace tavrune
