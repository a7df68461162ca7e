#pragma once

#include "core/di/provider_container.h"
#include "core/network/read_list.h"

#include <QJsonObject>
#include <QString>
#include <QUrlQuery>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

// The thin HTTP layer under the chat sources. It never turns a status into an
// exception: callers branch on the status themselves, and transport failures
// become fixed results where reads must not fail.
class ChatRemoteDataSource {
 public:
  explicit ChatRemoteDataSource(std::shared_ptr<HttpClient> client);

  // GET with the query. Any transport failure, time-outs included, gives
  // (empty map, 0).
  QCoro::Task<PostJsonResult> getJson(QString path, QUrlQuery query = {});
  // POST with a JSON body; the status, 408 for a time-out. Other transport
  // failures reach the caller as TransportError.
  QCoro::Task<int> postStatus(QString path, QJsonObject body);
  // POST with a JSON body; (reply object, status), (empty map, 408) for a
  // time-out. Other transport failures reach the caller as TransportError.
  QCoro::Task<PostJsonResult> postJson(QString path, QJsonObject body);

 private:
  std::shared_ptr<HttpClient> client_;
};

// One data source over the client of dioProvider; released when nobody holds it.
extern const Provider<ChatRemoteDataSource> chatRemoteDataSourceProvider;

}  // namespace tavrune
