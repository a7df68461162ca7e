#include "features/social/presence/data/datasources/presence_remote_data_source.h"

#include "core/network/post_or_throw.h"

namespace tavrune {

QCoro::Task<Unit> PresenceRemoteDataSource::ping(QString status, std::optional<QString> activity) {
  QJsonObject body;
  body.insert(QStringLiteral("status"), status);
  if (activity) body.insert(QStringLiteral("activity"), *activity);
  return postOrThrow(client_, QStringLiteral("/presence/ping"), body);
}

}  // namespace tavrune
