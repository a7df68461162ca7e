/*
 * Sends a JSON POST and turns a status outside 200..299 or a transport problem into an exception;
 * postOrThrow runs the same request and drops the reply.
 */
#include "core/network/post_or_throw.h"

#include "core/error/exceptions.h"
#include "core/json/json_read.h"
#include "core/network/read_list.h"

namespace tavrune {

QCoro::Task<HttpResponse> postOrThrowReply(std::shared_ptr<HttpClient> client, QString path, QJsonObject body) {
  HttpResponse reply;
  try {
    reply = co_await client->postJson(path, body);
  } catch (const TransportError& e) {
    throwNetwork(e);
  }
  if (reply.status >= 200 && reply.status < 300) co_return reply;
  QString message = kDefaultFailText;
  // A body that is no JSON object keeps the default text, and so does {"error": 5}: both still end
  // in ServerException with the reply's status.
  if (const auto object = json::parseObject(reply.body)) {
    const QJsonValue error = object->value(QStringLiteral("error"));
    if (error.isString()) message = error.toString();
  }
  throw ServerException(message, reply.status);
}

QCoro::Task<Unit> postOrThrow(std::shared_ptr<HttpClient> client, QString path, QJsonObject body) {
  co_await postOrThrowReply(std::move(client), std::move(path), std::move(body));
  co_return Unit{};
}

}  // namespace tavrune
