#include "features/games/replays/data/replays_repository.h"

#include "core/json/json_read.h"
#include "core/network/http_client.h"

namespace tavrune {

ReplaysRepository::ReplaysRepository(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

QCoro::Task<QList<QJsonObject>> ReplaysRepository::list(bool mine) {
  const std::shared_ptr<HttpClient> client = client_;
  QUrlQuery query;
  if (!mine) query.addQueryItem(QStringLiteral("scope"), QStringLiteral("public"));
  QCoro::Task<HttpResponse> request = client->get(QStringLiteral("/replays"), query);
  const HttpResponse reply = co_await std::move(request);
  const QJsonObject body = json::parseObject(reply.body).value_or(QJsonObject{});
  co_return json::objects(body.value(QLatin1String("replays")));
}

QCoro::Task<std::optional<QJsonObject>> ReplaysRepository::replay(qint64 id) {
  const std::shared_ptr<HttpClient> client = client_;
  QCoro::Task<HttpResponse> request = client->get(QStringLiteral("/replays/") + QString::number(id));
  const HttpResponse reply = co_await std::move(request);
  const std::optional<QJsonObject> body = json::parseObject(reply.body);
  const QJsonValue replay = body ? body->value(QLatin1String("replay")) : QJsonValue();
  if (!replay.isObject()) co_return std::nullopt;
  co_return replay.toObject();
}

QCoro::Task<ReplayConsentReply> ReplaysRepository::consent(QString game) {
  const std::shared_ptr<HttpClient> client = client_;
  QCoro::Task<HttpResponse> request = client->postJson(QStringLiteral("/replays/consent"), QJsonObject{{"game", game}});
  const HttpResponse reply = co_await std::move(request);
  co_return ReplayConsentReply{json::parseObject(reply.body), reply.status};
}

}  // namespace tavrune
