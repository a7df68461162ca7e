#pragma once

#include "core/error/result.h"
#include "core/network/http_client.h"

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

// The POST of the throwing data sources. 200..299 succeeds. Any other status
// (0 for none) throws ServerException with the body's "error" text, or
// "İşlem başarısız" when the body holds no text there: an "error" of another
// type is no decoding fault of a write, the write still failed. A transport
// problem throws NetworkException with the client's message, else
// "Network error". The client is held in the request's own frame, so a data
// source released mid-request leaves nothing dangling.
QCoro::Task<HttpResponse> postOrThrowReply(std::shared_ptr<HttpClient> client, QString path, QJsonObject body);

// The same request for writes whose reply nobody reads. Answers Unit so
// repositories run it through runGuarded<Unit>: runGuardedVoid wraps its call
// in a temporary inside co_await, which g++ 12 destroys twice.
QCoro::Task<Unit> postOrThrow(std::shared_ptr<HttpClient> client, QString path, QJsonObject body);

}  // namespace tavrune
