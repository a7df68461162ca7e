/*
 * Forwards each request to the overload of the same name that takes the client by reference. The
 * shared_ptr parameter lives in the coroutine's frame, which is what keeps the client alive until
 * the inner task is done.
 */
#include "core/network/shared_client_requests.h"

namespace tavrune {

QCoro::Task<QList<QJsonObject>> dioGetList(std::shared_ptr<HttpClient> client, QString path, QString key,
                                           QUrlQuery query) {
  // Dereferencing picks the HttpClient& overload, so this is no recursion.
  co_return co_await dioGetList(*client, path, key, query);
}

QCoro::Task<QJsonObject> dioGetMap(std::shared_ptr<HttpClient> client, QString path, QUrlQuery query) {
  co_return co_await dioGetMap(*client, path, query);
}

QCoro::Task<QStringList> dioGetStringList(std::shared_ptr<HttpClient> client, QString path, QString key,
                                          QUrlQuery query) {
  co_return co_await dioGetStringList(*client, path, key, query);
}

QCoro::Task<PostJsonResult> dioPostJson(std::shared_ptr<HttpClient> client, QString path, QJsonObject body) {
  co_return co_await dioPostJson(*client, path, body);
}

QCoro::Task<int> dioPostStatus(std::shared_ptr<HttpClient> client, QString path, QJsonObject body) {
  co_return co_await dioPostStatus(*client, path, body);
}

}  // namespace tavrune
