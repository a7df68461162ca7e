#include "features/social/connections/data/datasources/connections_remote_data_source.h"

#include "core/network/post_or_throw.h"
#include "features/social/profile/data/models/profile_model.h"

#include <QJsonDocument>

namespace tavrune {

QCoro::Task<QList<Connection>> ConnectionsRemoteDataSource::post(QString path, QJsonObject body) {
  QCoro::Task<HttpResponse> request = postOrThrowReply(client_, path, body);
  const HttpResponse r = co_await request;
  const QJsonObject reply = QJsonDocument::fromJson(r.body).object();
  co_return ProfileModel::connectionsFromJson(reply.value(QStringLiteral("connections")));
}

QCoro::Task<QList<Connection>> ConnectionsRemoteDataSource::add(QString type, QString name) {
  QJsonObject body;
  body.insert(QStringLiteral("type"), type);
  body.insert(QStringLiteral("name"), name);
  return post(QStringLiteral("/connections/add"), body);
}

QCoro::Task<QList<Connection>> ConnectionsRemoteDataSource::remove(QString type) {
  QJsonObject body;
  body.insert(QStringLiteral("type"), type);
  return post(QStringLiteral("/connections/delete"), body);
}

}  // namespace tavrune
