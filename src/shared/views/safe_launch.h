#pragma once

#include <QString>

#include <functional>

class QUrl;

namespace tavrune {

// The only way the client opens an outside link: http and https addresses go
// to the system browser; anything else, an unparsable text and a failing
// launcher do nothing. Answers whether the link reached the launcher and it
// took it, so a caller can offer the link another way when no browser opens.
bool safeLaunch(const QString& url);

// Tests: replaces the system launcher (null restores it).
void setUrlLauncherForTesting(std::function<bool(const QUrl&)> launcher);

}  // namespace tavrune
