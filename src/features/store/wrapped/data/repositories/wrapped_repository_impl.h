/*
 * Puts a shared remote data source behind the WrappedRepository interface; the source is only
 * declared ahead, so this header does not bring in its definition.
 */
#pragma once

#include "features/store/wrapped/domain/repositories/wrapped_repository.h"

#include <memory>

namespace tavrune {

class WrappedRemoteDataSource;

class WrappedRepositoryImpl final : public WrappedRepository {
 public:
  explicit WrappedRepositoryImpl(std::shared_ptr<WrappedRemoteDataSource> remote) : remote_(std::move(remote)) {}

  QCoro::Task<Result<WrappedCard>> getCard() override;

 private:
  std::shared_ptr<WrappedRemoteDataSource> remote_;
};

}  // namespace tavrune
