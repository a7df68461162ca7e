/*
 * Builds the client's platform and system texts; the platform branch is picked at compile time,
 * and QSysInfo supplies the rest at run time.
 */
#include "core/update/app_version.h"

#include <QSysInfo>

namespace tavrune {

QString appPlatformText() {
#ifdef Q_OS_WIN
  return QStringLiteral("windows");
#else
  return QSysInfo::kernelType();
#endif
}

QString appOsText() { return appPlatformText() + QLatin1Char(' ') + QSysInfo::productVersion(); }

}  // namespace tavrune
