#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace tavrune {

class AppWindow;

// Everything main() does once the toolkit is bound: the service addresses from
// `arguments` and `env`, the main window, the start-up services and the
// bootstrap, which runs on in the event loop. The window lives until the
// process ends.
AppWindow* startClient(const QStringList& arguments, const std::function<QString(const char*)>& env);

}  // namespace tavrune
