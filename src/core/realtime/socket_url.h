#pragma once

#include <QString>
#include <QUrl>

namespace tavrune {

// The WebSocket address of a service path: the API base with its first "http"
// turned into "ws" ("https" gives "wss"), then the path. Sockets always live
// on the API host.
QUrl serviceSocketUrl(const QString& apiBaseUrl, const QString& path);

}  // namespace tavrune
