/*
 * Declares the repository that answers from the remote data source and wraps each answer in a
 * Result.
 */
#pragma once

#include "features/store/seasonpass/domain/repositories/season_pass_repository.h"

#include <memory>

namespace tavrune {

class SeasonPassRemoteDataSource;

class SeasonPassRepositoryImpl final : public SeasonPassRepository {
 public:
  explicit SeasonPassRepositoryImpl(std::shared_ptr<SeasonPassRemoteDataSource> remote) : remote_(std::move(remote)) {}

  QCoro::Task<Result<SeasonPass>> getSeason() override;
  QCoro::Task<Result<PostJsonResult>> claim(qint64 tier) override;

 private:
  // Each call copies this pointer into its lambda, so ownership is shared.
  std::shared_ptr<SeasonPassRemoteDataSource> remote_;
};

}  // namespace tavrune
