#include "features/games/gamehub/data/hub_get.h"

#include "core/json/json_read.h"
#include "core/network/http_client.h"

namespace tavrune {

QCoro::Task<std::optional<QJsonObject>> hubGetObject(std::shared_ptr<HttpClient> http, QString path,
                                                     QUrlQuery query) {
  if (!http) co_return std::nullopt;
  try {
    QCoro::Task<HttpResponse> request = http->get(path, query);
    const HttpResponse reply = co_await std::move(request);
    co_return json::parseObject(reply.body);
  } catch (const TransportError&) {
    co_return std::nullopt;
  }
}

}  // namespace tavrune
