/*
 * Sends the gift requests over the shared HTTP client and returns each outcome as a Result. Each
 * method runs its request through runGuarded in a lambda that copies the client pointer, so the
 * request does not reach back into the repository. The code list is parsed here, while redeem and
 * checkout pass on the result of the post.
 */
#include "features/store/gift/data/gift_repository_impl.h"

#include "core/json/json_read.h"
#include "core/network/http_client.h"
#include "core/network/shared_client_requests.h"

namespace tavrune {

namespace {

// The codes list whatever the status: a reply without a list shows none.
QCoro::Task<QList<QJsonObject>> readOwnGiftCodes(std::shared_ptr<HttpClient> client) {
  QCoro::Task<HttpResponse> request = getOrThrowNetwork(*client, QStringLiteral("/gift/codes"));
  const HttpResponse reply = co_await request;
  // A body that is not a JSON object gives an empty list, which the caller cannot tell from having
  // no codes.
  const std::optional<QJsonObject> body = json::parseObject(reply.body);
  co_return body ? json::objects(body->value(QStringLiteral("codes"))) : QList<QJsonObject>{};
}

}  // namespace

QCoro::Task<Result<QList<QJsonObject>>> GiftRepositoryImpl::ownCodes() {
  return runGuarded<QList<QJsonObject>>([client = client_] { return readOwnGiftCodes(client); });
}

QCoro::Task<Result<PostJsonResult>> GiftRepositoryImpl::redeem(QString code) {
  return runGuarded<PostJsonResult>([client = client_, code] {
    return dioPostJson(client, QStringLiteral("/gift/redeem"), QJsonObject{{QStringLiteral("code"), code}});
  });
}

QCoro::Task<Result<PostJsonResult>> GiftRepositoryImpl::checkout(int days) {
  return runGuarded<PostJsonResult>([client = client_, days] {
    return dioPostJson(client, QStringLiteral("/gift/checkout"), QJsonObject{{QStringLiteral("days"), days}});
  });
}

}  // namespace tavrune
