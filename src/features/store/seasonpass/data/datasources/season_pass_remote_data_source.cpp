/*
 * Sends the season requests and parses the ladder.
 */
#include "features/store/seasonpass/data/datasources/season_pass_remote_data_source.h"

#include "core/network/shared_client_requests.h"

namespace tavrune {

QCoro::Task<SeasonPass> SeasonPassRemoteDataSource::getSeason() {
  QCoro::Task<QJsonObject> request = dioGetMap(client_, QStringLiteral("/season"));
  // An exception thrown by the request passes through here to the caller.
  const QJsonObject reply = co_await request;
  co_return SeasonPass::fromJson(reply);
}

QCoro::Task<PostJsonResult> SeasonPassRemoteDataSource::claim(qint64 tier) {
  // Sent as a double, which holds whole numbers exactly up to 2^53.
  return dioPostJson(client_, QStringLiteral("/season/claim"), QJsonObject{{QStringLiteral("tier"), double(tier)}});
}

}  // namespace tavrune
