/*
 * Waits for one request and reads its reply into a WrappedCard; an exception from the request
 * passes through to whoever awaits the task.
 */
#include "features/store/wrapped/data/datasources/wrapped_remote_data_source.h"

#include "core/network/shared_client_requests.h"

namespace tavrune {

QCoro::Task<WrappedCard> WrappedRemoteDataSource::getCard() {
  QCoro::Task<QJsonObject> request = dioGetMap(client_, QStringLiteral("/wrapped"));
  const QJsonObject reply = co_await request;
  co_return WrappedCard::fromJson(reply);
}

}  // namespace tavrune
