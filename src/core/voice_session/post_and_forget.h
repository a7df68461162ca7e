#pragma once

#include "core/network/http_client.h"

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

// A POST whose answer nobody needs: every outcome, failures included, is
// dropped. Holding the client keeps it alive until the reply.
QCoro::Task<> postAndForget(std::shared_ptr<HttpClient> client, QString path, QJsonObject body,
                            RequestOptions options = {});

}  // namespace tavrune
