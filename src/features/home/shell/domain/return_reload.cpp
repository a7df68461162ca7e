#include "features/home/shell/domain/return_reload.h"

#include <QStringList>

namespace tavrune {

ReturnReload returnReloadFor(const QString& location) {
  const QString path = location.section(QLatin1Char('?'), 0, 0);
  if (path == QLatin1String("/notifications")) return ReturnReload::notificationCount;
  if (path == QLatin1String("/premium")) return ReturnReload::me;
  const QStringList parts = path.split(QLatin1Char('/'));
  // "/guild/<id>/settings" splits into "", "guild", id, "settings".
  if (parts.size() == 4 && parts[1] == QLatin1String("guild") && !parts[2].isEmpty() &&
      parts[3] == QLatin1String("settings")) {
    return ReturnReload::frame;
  }
  return ReturnReload::none;
}

}  // namespace tavrune
