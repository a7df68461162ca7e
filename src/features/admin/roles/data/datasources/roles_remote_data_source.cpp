#include "features/admin/roles/data/datasources/roles_remote_data_source.h"

#include "core/network/http_client.h"
#include "core/network/post_or_throw.h"
#include "core/network/query_encoding.h"
#include "features/community/channels/data/datasources/guild_admin_requests.h"

#include <QJsonArray>

namespace tavrune {

RolesRemoteDataSource::RolesRemoteDataSource(std::shared_ptr<HttpClient> client)
    : client_(std::move(client)) {}

QCoro::Task<QList<Role>> RolesRemoteDataSource::getRoles(QString guildId) {
  return getRecords<Role>(client_, QStringLiteral("/guilds/roles"), QStringLiteral("roles"),
                          encodedQuery({{QStringLiteral("guildId"), guildId}}));
}

QCoro::Task<Unit> RolesRemoteDataSource::create(QString guildId, QString name, QString color, qint64 permissions) {
  return postOrThrow(client_, QStringLiteral("/guilds/roles/create"),
                     {{"guildId", guildId}, {"name", name}, {"color", color}, {"permissions", permissions}});
}

QCoro::Task<Unit> RolesRemoteDataSource::update(qint64 roleId, QString name, QString color, qint64 permissions) {
  return postOrThrow(client_, QStringLiteral("/guilds/roles/update"),
                     {{"id", roleId}, {"name", name}, {"color", color}, {"permissions", permissions}});
}

QCoro::Task<Unit> RolesRemoteDataSource::deleteRole(qint64 roleId) {
  return postOrThrow(client_, QStringLiteral("/guilds/roles/delete"), {{"id", roleId}});
}

QCoro::Task<Unit> RolesRemoteDataSource::setHoist(qint64 roleId, bool hoist) {
  return postOrThrow(client_, QStringLiteral("/guilds/roles/hoist"), {{"id", roleId}, {"hoist", hoist}});
}

QCoro::Task<Unit> RolesRemoteDataSource::reorder(QString guildId, QList<qint64> orderedIds) {
  QJsonArray ids;
  for (const qint64 id : orderedIds) ids.append(id);
  return postOrThrow(client_, QStringLiteral("/guilds/roles/reorder"), {{"guildId", guildId}, {"orderedIds", ids}});
}

QCoro::Task<Unit> RolesRemoteDataSource::assign(QString guildId, QString username, qint64 roleId) {
  return postOrThrow(client_, QStringLiteral("/guilds/roles/assign"),
                     {{"guildId", guildId}, {"username", username}, {"roleId", roleId}});
}

}  // namespace tavrune
