/*
 * Carries chat requests over a shared HTTP client and reduces the outcome to a status, with the
 * reply object where one is wanted. Reads turn a TransportError into status 0, while the two posts
 * pass on what their helpers give or throw.
 */
#include "core/chat_source/chat_remote_data_source.h"

#include "core/di/providers.h"
#include "core/json/json_read.h"
#include "core/network/http_client.h"

namespace tavrune {

ChatRemoteDataSource::ChatRemoteDataSource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

QCoro::Task<PostJsonResult> ChatRemoteDataSource::getJson(QString path, QUrlQuery query) {
  // The frame keeps the client alive even if the provider lets go meanwhile.
  const std::shared_ptr<HttpClient> client = client_;
  HttpResponse reply;
  try {
    reply = co_await client->get(path, query);
  } catch (const TransportError&) {
    co_return PostJsonResult{};
  }
  // The status survives an unreadable body: a 200 whose body does not parse gives an empty object
  // with 200.
  co_return PostJsonResult{json::parseObject(reply.body).value_or(QJsonObject{}), reply.status};
}

QCoro::Task<int> ChatRemoteDataSource::postStatus(QString path, QJsonObject body) {
  const std::shared_ptr<HttpClient> client = client_;
  // Awaited here rather than returned as a task, so the local client outlives the request.
  co_return co_await dioPostStatus(*client, path, body);
}

QCoro::Task<PostJsonResult> ChatRemoteDataSource::postJson(QString path, QJsonObject body) {
  const std::shared_ptr<HttpClient> client = client_;
  co_return co_await dioPostJson(*client, path, body);
}

const Provider<ChatRemoteDataSource> chatRemoteDataSourceProvider(
    "chatRemoteDataSourceProvider",
    [](ProviderRef& ref) { return std::make_shared<ChatRemoteDataSource>(ref.watch(dioProvider)); },
    ProviderBase::Lifetime::AutoDispose);

}  // namespace tavrune
