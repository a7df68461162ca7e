#include "features/channels/data/datasources/guild_admin_requests.h"

#include "core/error/exceptions.h"
#include "core/json/json_read.h"
#include "core/network/http_client.h"

namespace tavrune {

QCoro::Task<Unit> postOrThrow(std::shared_ptr<HttpClient> client, QString path, QJsonObject body) {
  HttpResponse reply;
  try {
    reply = co_await client->postJson(path, body);
  } catch (const TransportError& e) {
    throwNetwork(e);
  }
  if (reply.status >= 200 && reply.status < 300) co_return Unit{};
  // Unlike the reading functions, an "error" that is not a text is no
  // decoding fault here: the write failed, and gets the default text.
  QString message = kDefaultFailText;
  if (const auto object = json::parseObject(reply.body)) {
    const QJsonValue error = object->value(QStringLiteral("error"));
    if (error.isString()) message = error.toString();
  }
  throw ServerException(message, reply.status);
}

}  // namespace tavrune
