#include "features/games/contentpacks/data/content_packs_repository.h"

#include "core/json/json_read.h"
#include "core/network/http_client.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tavrune {

namespace {

const QString kPacksPath = QStringLiteral("/contentpacks");

QString packPath(qint64 id) { return kPacksPath + QLatin1Char('/') + QString::number(id); }

// The reply's object whatever its status (an unreadable body reads empty):
// the list, the pack and the new id are read from what came.
QJsonObject packReplyBody(const HttpResponse& reply) { return json::parseObject(reply.body).value_or(QJsonObject{}); }

// A write the service refused is a failure like a lost connection, so the
// page keeps what the user typed or chose; only a 2xx reply counts.
void requireAcceptedPackWrite(const HttpResponse& reply) {
  if (reply.status < 200 || reply.status > 299) throw ContentPackFailure(reply.status, json::parseObject(reply.body));
}

// The body of a create or update: the title and the list of the pack's kind.
QJsonObject packBody(const QString& kind, const QString& title, const QList<TriviaItem>& trivia,
                     const QStringList& words) {
  QJsonObject body{{"title", title}};
  if (kind == QLatin1String("trivia")) {
    QJsonArray items;
    for (const TriviaItem& item : trivia) items.append(item.toJson());
    body.insert(QStringLiteral("trivia"), items);
  } else if (kind == QLatin1String("word")) {
    body.insert(QStringLiteral("words"), QJsonArray::fromStringList(words));
  }
  return body;
}

// Transport failures become ContentPackFailure too, so callers catch one type.
QCoro::Task<HttpResponse> packReply(QCoro::Task<HttpResponse> request) {
  try {
    HttpResponse reply = co_await std::move(request);
    co_return reply;
  } catch (const TransportError&) {
    throw ContentPackFailure(0, std::nullopt);
  }
}

}  // namespace

QString ContentPackFailure::errorText() const {
  if (!reply_) return {};
  return json::text(reply_->value(QLatin1String("error")));
}

ContentPacksRepository::ContentPacksRepository(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

QCoro::Task<QList<PackMeta>> ContentPacksRepository::list() {
  const std::shared_ptr<HttpClient> client = client_;
  QCoro::Task<HttpResponse> request = packReply(client->get(kPacksPath));
  const HttpResponse reply = co_await std::move(request);
  const QJsonObject body = packReplyBody(reply);
  QList<PackMeta> out;
  for (const QJsonObject& o : json::objects(body.value(QLatin1String("packs")))) out.append(PackMeta::fromJson(o));
  co_return out;
}

QCoro::Task<Pack> ContentPacksRepository::get(qint64 id) {
  const std::shared_ptr<HttpClient> client = client_;
  QCoro::Task<HttpResponse> request = packReply(client->get(packPath(id)));
  const HttpResponse reply = co_await std::move(request);
  const QJsonObject body = packReplyBody(reply);
  const QJsonValue pack = body.value(QLatin1String("pack"));
  if (!pack.isObject()) throw ContentPackFailure(reply.status, body);
  co_return Pack::fromJson(pack.toObject());
}

QCoro::Task<qint64> ContentPacksRepository::create(QString kind, QString title, QList<TriviaItem> trivia,
                                                   QStringList words) {
  const std::shared_ptr<HttpClient> client = client_;
  QJsonObject body = packBody(kind, title, trivia, words);
  body.insert(QStringLiteral("kind"), kind);
  QCoro::Task<HttpResponse> request = packReply(client->postJson(kPacksPath, body));
  const HttpResponse reply = co_await std::move(request);
  const QJsonObject answer = packReplyBody(reply);
  const QJsonValue id = answer.value(QLatin1String("id"));
  const std::optional<qint64> number = json::wholeNumber(id);
  if (!number) throw ContentPackFailure(reply.status, answer);
  co_return *number;
}

QCoro::Task<> ContentPacksRepository::update(qint64 id, QString kind, QString title, QList<TriviaItem> trivia,
                                             QStringList words) {
  const std::shared_ptr<HttpClient> client = client_;
  const QByteArray body = QJsonDocument(packBody(kind, title, trivia, words)).toJson(QJsonDocument::Compact);
  QCoro::Task<HttpResponse> request = packReply(client->send("PUT", packPath(id), {}, body, "application/json"));
  const HttpResponse reply = co_await std::move(request);
  requireAcceptedPackWrite(reply);
}

QCoro::Task<> ContentPacksRepository::remove(qint64 id) {
  const std::shared_ptr<HttpClient> client = client_;
  QCoro::Task<HttpResponse> request = packReply(client->send("DELETE", packPath(id), {}, {}, {}));
  const HttpResponse reply = co_await std::move(request);
  requireAcceptedPackWrite(reply);
}

QCoro::Task<> ContentPacksRepository::activate(QString channel, qint64 id) {
  const std::shared_ptr<HttpClient> client = client_;
  const QJsonObject body{{"channel", channel}, {"id", id}};
  QCoro::Task<HttpResponse> request = packReply(client->postJson(kPacksPath + QStringLiteral("/activate"), body));
  const HttpResponse reply = co_await std::move(request);
  requireAcceptedPackWrite(reply);
}

QCoro::Task<> ContentPacksRepository::deactivate(QString channel) {
  const std::shared_ptr<HttpClient> client = client_;
  const QJsonObject body{{"channel", channel}};
  QCoro::Task<HttpResponse> request = packReply(client->postJson(kPacksPath + QStringLiteral("/deactivate"), body));
  const HttpResponse reply = co_await std::move(request);
  requireAcceptedPackWrite(reply);
}

}  // namespace tavrune
