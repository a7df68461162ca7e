#pragma once

#include "core/error/result.h"
#include "features/admin/roles/domain/entities/role.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

// One REST call per role operation; throws ServerException or
// NetworkException.
class RolesRemoteDataSource final {
 public:
  explicit RolesRemoteDataSource(std::shared_ptr<HttpClient> client);

  QCoro::Task<QList<Role>> getRoles(QString guildId);
  QCoro::Task<Unit> create(QString guildId, QString name, QString color, qint64 permissions);
  QCoro::Task<Unit> update(qint64 roleId, QString name, QString color, qint64 permissions);
  QCoro::Task<Unit> deleteRole(qint64 roleId);
  QCoro::Task<Unit> setHoist(qint64 roleId, bool hoist);
  QCoro::Task<Unit> reorder(QString guildId, QList<qint64> orderedIds);
  QCoro::Task<Unit> assign(QString guildId, QString username, qint64 roleId);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
