/*
 * Wraps the repository's calls as use cases, which pass its Results on unchanged.
 */
#pragma once

#include "core/usecases/usecase.h"
#include "features/store/seasonpass/domain/repositories/season_pass_repository.h"

#include <memory>

namespace tavrune {

// NoParams fills the parameter slot, since reading the ladder needs no input.
class GetSeasonPass final : public UseCase<SeasonPass, NoParams> {
 public:
  explicit GetSeasonPass(std::shared_ptr<SeasonPassRepository> repository) : repository_(std::move(repository)) {}
  QCoro::Task<Result<SeasonPass>> call(NoParams) override { return repository_->getSeason(); }

 private:
  std::shared_ptr<SeasonPassRepository> repository_;
};

// Takes the tier number and returns status and JSON together, leaving it to the caller to judge a
// refusal.
class ClaimSeasonTier final : public UseCase<PostJsonResult, qint64> {
 public:
  explicit ClaimSeasonTier(std::shared_ptr<SeasonPassRepository> repository) : repository_(std::move(repository)) {}
  QCoro::Task<Result<PostJsonResult>> call(qint64 tier) override { return repository_->claim(tier); }

 private:
  std::shared_ptr<SeasonPassRepository> repository_;
};

}  // namespace tavrune
