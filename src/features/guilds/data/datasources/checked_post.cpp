/*
 * Sends a JSON POST and turns transport errors and bad statuses into exceptions, so a returned
 * reply is already a success.
 */
#include "features/guilds/data/datasources/checked_post.h"

#include "core/network/read_list.h"

namespace tavrune {

QCoro::Task<HttpResponse> checkedPost(HttpClient& client, QString path, QJsonObject body) {
  HttpResponse r;
  try {
    r = co_await client.postJson(path, body);
  } catch (const TransportError& e) {
    throwNetwork(e);
  }
  throwUnlessOk(r);
  co_return r;
}

}  // namespace tavrune
