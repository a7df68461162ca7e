#include "features/home/settings/presentation/controllers/manual_update_check.h"

#include "core/update/desktop_auto_updater.h"

namespace tavrune {

QCoro::Task<std::optional<QString>> runManualUpdateCheck(PlatformUpdater& updater,
                                                         std::function<void()> refreshUpdateState) {
  const bool ran = co_await checkForUpdatesNow(updater);
  if (refreshUpdateState) refreshUpdateState();
  // A check that never ran says nothing about being up to date.
  if (!ran) co_return QStringLiteral("update_check_failed");
  co_return std::nullopt;
}

}  // namespace tavrune
