#pragma once

#include "core/usecases/usecase.h"
#include "features/social/connections/domain/repositories/connections_repository.h"

#include <memory>

namespace tavrune {

struct AddConnectionParams {
  QString type;
  QString name;
};

class AddConnection final : public UseCase<QList<Connection>, AddConnectionParams> {
 public:
  explicit AddConnection(std::shared_ptr<ConnectionsRepository> repository) : repository_(std::move(repository)) {}
  QCoro::Task<Result<QList<Connection>>> call(AddConnectionParams p) override {
    return repository_->add(p.type, p.name);
  }

 private:
  std::shared_ptr<ConnectionsRepository> repository_;
};

class RemoveConnection final : public UseCase<QList<Connection>, QString> {
 public:
  explicit RemoveConnection(std::shared_ptr<ConnectionsRepository> repository) : repository_(std::move(repository)) {}
  QCoro::Task<Result<QList<Connection>>> call(QString type) override { return repository_->remove(type); }

 private:
  std::shared_ptr<ConnectionsRepository> repository_;
};

}  // namespace tavrune
