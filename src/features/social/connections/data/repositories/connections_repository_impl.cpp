#include "features/social/connections/data/repositories/connections_repository_impl.h"

#include "features/social/connections/data/datasources/connections_remote_data_source.h"

namespace tavrune {

QCoro::Task<Result<QList<Connection>>> ConnectionsRepositoryImpl::add(QString type, QString name) {
  return runGuarded<QList<Connection>>([remote = remote_, type, name] { return remote->add(type, name); });
}

QCoro::Task<Result<QList<Connection>>> ConnectionsRepositoryImpl::remove(QString type) {
  return runGuarded<QList<Connection>>([remote = remote_, type] { return remote->remove(type); });
}

}  // namespace tavrune
