#pragma once

#include "features/social/connections/domain/repositories/connections_repository.h"

#include <memory>

namespace tavrune {

class ConnectionsRemoteDataSource;

class ConnectionsRepositoryImpl final : public ConnectionsRepository {
 public:
  explicit ConnectionsRepositoryImpl(std::shared_ptr<ConnectionsRemoteDataSource> remote)
      : remote_(std::move(remote)) {}

  QCoro::Task<Result<QList<Connection>>> add(QString type, QString name) override;
  QCoro::Task<Result<QList<Connection>>> remove(QString type) override;

 private:
  std::shared_ptr<ConnectionsRemoteDataSource> remote_;
};

}  // namespace tavrune
