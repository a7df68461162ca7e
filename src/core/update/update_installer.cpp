/*
 * Launches a given file as a detached process on Windows and answers false on every other
 * platform.
 */
#include "core/update/update_installer.h"

#include <QProcess>

namespace tavrune {

bool ProcessUpdateInstaller::available() const {
#ifdef Q_OS_WIN
  return true;
#else
  return false;
#endif
}

bool ProcessUpdateInstaller::start(const QString& path) {
  if (!available()) return false;
  return QProcess::startDetached(path, {});
}

}  // namespace tavrune
