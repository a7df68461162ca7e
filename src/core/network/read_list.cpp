/*
 * Turns HTTP replies into JSON values, and failures into exceptions or statuses. The reading
 * functions share one path: getOrThrowNetwork fetches, throwUnlessOk rejects a status outside
 * 200..299, and only then is the body parsed for its value. The posting functions skip that check
 * and hand back the status. The client comes by reference, so the caller must keep it alive until
 * the task has finished.
 */
#include "core/network/read_list.h"

#include "core/app_kernel/l10n.h"
#include "core/error/exceptions.h"
#include "core/json/json_read.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tavrune {

namespace {

// Undefined stands for a body that is empty or not valid JSON, so callers test for an object
// instead of handling a parse error.
QJsonValue parseBody(const QByteArray& body) {
  QJsonParseError err{};
  const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
  if (err.error != QJsonParseError::NoError) return QJsonValue(QJsonValue::Undefined);
  if (doc.isObject()) return doc.object();
  if (doc.isArray()) return doc.array();
  return QJsonValue(QJsonValue::Undefined);
}

// A missing or null member, like a body that is no object, reads as an empty list; only a present
// value of another type throws.
QJsonArray bodyListMember(const QJsonValue& body, const QString& key) {
  if (!body.isObject()) return {};
  const QJsonValue member = body.toObject().value(key);
  if (member.isUndefined() || member.isNull()) return {};
  if (!member.isArray()) throw JsonTypeError("member \"" + key.toStdString() + "\" is not a list");
  return member.toArray();
}

}  // namespace

void throwUnlessOk(const HttpResponse& response, const QString& defaultText) {
  if (response.status >= 200 && response.status < 300) return;
  QString message = defaultText;
  const QJsonValue body = parseBody(response.body);
  if (body.isObject()) {
    const QJsonValue error = body.toObject().value(QStringLiteral("error"));
    if (error.isString()) {
      message = error.toString();
    } else if (!error.isUndefined() && !error.isNull()) {
      // A 500 with {"error": 5} ends here, while a null or absent "error" goes on to
      // ServerException with the default text.
      throw JsonTypeError("reply member \"error\" is not a text");
    }
  }
  throw ServerException(message, response.status);
}

DefaultFailText::operator QString() const { return L10n::t(QStringLiteral("err_request_failed")); }

QString networkErrorText() { return L10n::t(QStringLiteral("err_network")); }

void throwNetwork(const TransportError& error) {
  if (error.message().isEmpty()) throw NetworkException(networkErrorText());
  throw NetworkException(error.message());
}

QCoro::Task<HttpResponse> getOrThrowNetwork(HttpClient& client, QString path, QUrlQuery query,
                                            RequestOptions options) {
  try {
    // The co_await has to stand inside the try: a TransportError surfaces when the task is
    // awaited, and the handler below must see it.
    co_return co_await client.get(path, query, options);
  } catch (const TransportError& e) {
    throwNetwork(e);
  }
}

QCoro::Task<QList<QJsonObject>> dioGetList(HttpClient& client, QString path, QString key, QUrlQuery query) {
  const HttpResponse r = co_await getOrThrowNetwork(client, path, query);
  throwUnlessOk(r);
  co_return json::objects(bodyListMember(parseBody(r.body), key));
}

QCoro::Task<QJsonObject> dioGetMap(HttpClient& client, QString path, QUrlQuery query) {
  const HttpResponse r = co_await getOrThrowNetwork(client, path, query);
  throwUnlessOk(r);
  co_return json::object(parseBody(r.body));
}

QCoro::Task<QStringList> dioGetStringList(HttpClient& client, QString path, QString key, QUrlQuery query) {
  const HttpResponse r = co_await getOrThrowNetwork(client, path, query);
  throwUnlessOk(r);
  QStringList out;
  for (const auto& item : bodyListMember(parseBody(r.body), key)) out.append(json::text(item));
  co_return out;
}

QCoro::Task<PostJsonResult> dioPostJson(HttpClient& client, QString path, QJsonObject body) {
  try {
    const HttpResponse r = co_await client.postJson(path, body);
    co_return PostJsonResult{json::object(parseBody(r.body)), r.status};
  } catch (const TransportError& e) {
    // A time-out gives the same status as a 408 sent by the server, here with an empty object; a
    // refused connection, for one, is rethrown.
    if (e.isTimeout()) co_return PostJsonResult{{}, 408};
    throw;
  }
}

QCoro::Task<int> dioPostStatus(HttpClient& client, QString path, QJsonObject body) {
  try {
    const HttpResponse r = co_await client.postJson(path, body);
    co_return r.status;
  } catch (const TransportError& e) {
    if (e.isTimeout()) co_return 408;
    throw;
  }
}

}  // namespace tavrune
