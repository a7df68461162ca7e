#pragma once

#include <QJsonObject>
#include <QUrl>

namespace tavrune::testing {

// One request to the media server's HTTP admin interface; the answer's JSON
// object, empty when none came. Blocking: the stand-in answers a request
// that needs the server only once the server did its part.
QJsonObject postToJanusAdmin(const QUrl& url, const QJsonObject& body);

}  // namespace tavrune::testing
