#pragma once

#include <QByteArray>

#include <functional>
#include <optional>

namespace tavrune {

// The session bus address to set before anything opens the bus, when the
// desktop gave none: every desktop has a bus, but with none the bus libraries
// launch one for the display (dbus-launch), and the start waits seconds for
// it. Naming the socket a bus would have makes them fail at once instead.
// Empty when the environment already names a bus, or when the usual socket
// exists, which the libraries find on their own.
std::optional<QByteArray> sessionBusAddressWithoutLaunch(const std::function<QByteArray(const char*)>& env,
                                                         const std::function<bool(const QByteArray&)>& socketExists);

// Sets it in this process's environment (before the toolkit starts).
void avoidSessionBusLaunch();

}  // namespace tavrune
