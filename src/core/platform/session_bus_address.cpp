/*
 * Decides whether the process needs a placeholder D-Bus address and, if so, puts it in the
 * environment.
 */
#include "core/platform/session_bus_address.h"

#include <QFileInfo>
#include <QtGlobal>

namespace tavrune {

std::optional<QByteArray> sessionBusAddressWithoutLaunch(const std::function<QByteArray(const char*)>& env,
                                                         const std::function<bool(const QByteArray&)>& socketExists) {
  // An unset and an empty variable look the same here.
  if (!env("DBUS_SESSION_BUS_ADDRESS").isEmpty()) return std::nullopt;
  const QByteArray runtime = env("XDG_RUNTIME_DIR");
  // With no runtime directory the path stays empty instead of becoming "/bus". With /run/user/1000
  // it is /run/user/1000/bus.
  const QByteArray socket = runtime.isEmpty() ? QByteArray() : runtime + "/bus";
  if (!socket.isEmpty() && socketExists(socket)) return std::nullopt;
  // A path no bus listens on: a connection fails at once and nothing is launched.
  return QByteArrayLiteral("unix:path=") + (socket.isEmpty() ? QByteArrayLiteral("/nonexistent/tavrune-no-bus") : socket);
}

void avoidSessionBusLaunch() {
  const auto address = sessionBusAddressWithoutLaunch(
      [](const char* name) { return qgetenv(name); },
      [](const QByteArray& path) { return QFileInfo::exists(QString::fromLocal8Bit(path)); });
  // Child processes started later inherit this value too.
  if (address) qputenv("DBUS_SESSION_BUS_ADDRESS", *address);
}

}  // namespace tavrune
