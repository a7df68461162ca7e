#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrlQuery>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavrune {

class HttpClient;

// A read of the game hub pages: the reply body of any status when it is a
// JSON object (an error reply reads as an object without the page's list);
// none for a transport failure or a body that is not an object.
QCoro::Task<std::optional<QJsonObject>> hubGetObject(std::shared_ptr<HttpClient> http, QString path,
                                                     QUrlQuery query = {});

}  // namespace tavrune
