/*
 * Wraps each repository operation in a UseCase class, so callers run the read and the claim
 * through the same call() shape. Both hand back the repository's task directly and share ownership
 * of the repository.
 */
#pragma once

#include "core/usecases/usecase.h"
#include "features/store/referrals/domain/repositories/referrals_repository.h"

#include <memory>

namespace tavrune {

class GetReferralInfo final : public UseCase<ReferralInfo, NoParams> {
 public:
  explicit GetReferralInfo(std::shared_ptr<ReferralsRepository> repository) : repository_(std::move(repository)) {}
  // NoParams only fills the interface's parameter, since the read needs no input.
  QCoro::Task<Result<ReferralInfo>> call(NoParams) override { return repository_->getInfo(); }

 private:
  std::shared_ptr<ReferralsRepository> repository_;
};

class ClaimReferral final : public UseCase<PostJsonResult, QString> {
 public:
  explicit ClaimReferral(std::shared_ptr<ReferralsRepository> repository) : repository_(std::move(repository)) {}
  QCoro::Task<Result<PostJsonResult>> call(QString code) override { return repository_->claim(code); }

 private:
  std::shared_ptr<ReferralsRepository> repository_;
};

}  // namespace tavrune
