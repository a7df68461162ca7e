/*
 * Implements the referral repository over a shared data source and keeps no other state.
 */
#pragma once

#include "features/store/referrals/domain/repositories/referrals_repository.h"

#include <memory>

namespace tavrune {

// Enough for the header, as a shared_ptr member accepts an incomplete type.
class ReferralsRemoteDataSource;

class ReferralsRepositoryImpl final : public ReferralsRepository {
 public:
  explicit ReferralsRepositoryImpl(std::shared_ptr<ReferralsRemoteDataSource> remote) : remote_(std::move(remote)) {}

  QCoro::Task<Result<ReferralInfo>> getInfo() override;
  // Sends {"code": code}.
  QCoro::Task<Result<PostJsonResult>> claim(QString code) override;

 private:
  std::shared_ptr<ReferralsRemoteDataSource> remote_;
};

}  // namespace tavrune
