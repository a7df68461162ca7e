#pragma once

#include "core/network/http_client.h"

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace tavrune {

// POST in the throwing style of the guild and member data sources: a
// transport error becomes NetworkException, a status outside 200..299
// ServerException with the body's "error" text or "İşlem başarısız".
// Gives the reply for callers that read it.
QCoro::Task<HttpResponse> checkedPost(HttpClient& client, QString path, QJsonObject body);

}  // namespace tavrune
