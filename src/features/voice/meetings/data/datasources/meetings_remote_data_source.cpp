#include "features/voice/meetings/data/datasources/meetings_remote_data_source.h"

#include "core/error/exceptions.h"
#include "core/network/http_client.h"
#include "features/voice/meetings/domain/meeting_code.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tavrune {

namespace {

QJsonObject bodyMap(const HttpResponse& reply) {
  const QJsonDocument doc = QJsonDocument::fromJson(reply.body);
  return doc.isObject() ? doc.object() : QJsonObject();
}

// The map of a 2xx reply; otherwise the service's "error" text or the
// fallback, with the status.
QJsonObject unwrap(const HttpResponse& reply, const QString& fallback) {
  const QJsonObject map = bodyMap(reply);
  if (reply.status >= 200 && reply.status <= 299) return map;
  const QJsonValue error = map.value(QStringLiteral("error"));
  const QString text = error.isString() && !error.toString().isEmpty() ? error.toString() : fallback;
  throw ServerException(text, reply.status);
}

QList<QJsonObject> mapsIn(const QJsonObject& map, const QString& key) {
  QList<QJsonObject> out;
  const QJsonValue list = map.value(key);
  if (!list.isArray()) return out;
  for (const QJsonValue& item : list.toArray()) {
    if (item.isObject()) out.append(item.toObject());
  }
  return out;
}

QString orFallback(const QString& message, const QString& fallback) {
  return message.isEmpty() ? fallback : message;
}

const QString kCreateFailed = QStringLiteral("Görüşme oluşturulamadı");
const QString kJoinFailed = QStringLiteral("Katılınamadı");
const QString kLobbyFailed = QStringLiteral("Lobi alınamadı");
const QString kActionFailed = QStringLiteral("İşlem başarısız");

}  // namespace

QString MeetingsRemoteDataSource::pathOf(const QString& code, const QString& tail) {
  return QStringLiteral("/meetings/") + meetingPathSegment(code) + tail;
}

QCoro::Task<QJsonObject> MeetingsRemoteDataSource::create(std::optional<qint64> startsAt) {
  auto client = client_;
  QJsonObject body;
  body.insert(QStringLiteral("lobby"), true);
  if (startsAt) body.insert(QStringLiteral("startsAt"), double(*startsAt));
  HttpResponse reply;
  try {
    reply = co_await client->postJson(QStringLiteral("/meetings"), body);
  } catch (const TransportError& e) {
    throw ServerException(orFallback(e.message(), kCreateFailed), 0);
  }
  co_return unwrap(reply, kCreateFailed);
}

QCoro::Task<QList<QJsonObject>> MeetingsRemoteDataSource::mine() {
  auto client = client_;
  HttpResponse reply;
  try {
    reply = co_await client->get(QStringLiteral("/meetings/mine"));
  } catch (const TransportError&) {
    co_return QList<QJsonObject>();
  }
  co_return mapsIn(bodyMap(reply), QStringLiteral("meetings"));
}

QCoro::Task<QJsonObject> MeetingsRemoteDataSource::join(QString code) {
  auto client = client_;
  HttpResponse reply;
  try {
    reply = co_await client->send("POST", pathOf(code, QStringLiteral("/join")), {}, {}, {});
  } catch (const TransportError& e) {
    throw ServerException(orFallback(e.message(), kJoinFailed), 0);
  }
  co_return unwrap(reply, kJoinFailed);
}

QCoro::Task<QList<QJsonObject>> MeetingsRemoteDataSource::lobby(QString code) {
  auto client = client_;
  HttpResponse reply;
  try {
    reply = co_await client->get(pathOf(code, QStringLiteral("/lobby")));
  } catch (const TransportError&) {
    co_return QList<QJsonObject>();
  }
  co_return mapsIn(unwrap(reply, kLobbyFailed), QStringLiteral("guests"));
}

QCoro::Task<> MeetingsRemoteDataSource::post(QString path, QJsonObject body) {
  auto client = client_;
  HttpResponse reply;
  try {
    reply = co_await client->postJson(path, body);
  } catch (const TransportError& e) {
    throw NetworkException(orFallback(e.message(), kActionFailed));
  }
  unwrap(reply, kActionFailed);
}

QCoro::Task<> MeetingsRemoteDataSource::admit(QString code, QString guestId) {
  QJsonObject body;
  body.insert(QStringLiteral("guestId"), guestId);
  co_await post(pathOf(code, QStringLiteral("/admit")), body);
}

QCoro::Task<> MeetingsRemoteDataSource::deny(QString code, QString guestId) {
  QJsonObject body;
  body.insert(QStringLiteral("guestId"), guestId);
  co_await post(pathOf(code, QStringLiteral("/deny")), body);
}

QCoro::Task<> MeetingsRemoteDataSource::kick(QString code, QString identity) {
  QJsonObject body;
  body.insert(QStringLiteral("identity"), identity);
  co_await post(pathOf(code, QStringLiteral("/kick")), body);
}

QCoro::Task<> MeetingsRemoteDataSource::lock(QString code, bool locked) {
  QJsonObject body;
  body.insert(QStringLiteral("locked"), locked);
  co_await post(pathOf(code, QStringLiteral("/lock")), body);
}

QCoro::Task<> MeetingsRemoteDataSource::end(QString code) {
  QJsonObject body;
  co_await post(pathOf(code, QStringLiteral("/end")), body);
}

QCoro::Task<> MeetingsRemoteDataSource::handOverChair(QString code, QString guestId) {
  QJsonObject body;
  body.insert(QStringLiteral("guestId"), guestId);
  co_await post(pathOf(code, QStringLiteral("/chair")), body);
}

}  // namespace tavrune
