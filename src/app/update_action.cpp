#include "app/update_action.h"

#include "core/update/desktop_auto_updater.h"
#include "shared/views/safe_launch.h"

namespace tavrune {

QCoro::Task<> applyUpdate(QString installerUrl) {
  co_await applyUpdate(std::move(installerUrl), [] { return checkForUpdatesNow(); });
}

QCoro::Task<> applyUpdate(QString installerUrl, std::function<QCoro::Task<bool>()> checkNow) {
  const bool checked = co_await checkNow();
  // safeLaunch opens http and https only; anything else does nothing.
  if (!checked && !installerUrl.isEmpty()) safeLaunch(installerUrl);
}

}  // namespace tavrune
