/*
 * Declares the repository that implements the billing interface on top of one shared remote data
 * source; it caches nothing, so each call is a new request.
 */
#pragma once

#include "features/store/billing/domain/repositories/billing_repository.h"

#include <memory>

namespace tavrune {

class BillingRepositoryImpl final : public BillingRepository {
 public:
  explicit BillingRepositoryImpl(std::shared_ptr<BillingRemoteDataSource> remote) : remote_(std::move(remote)) {}

  QCoro::Task<Result<QJsonObject>> getPricing() override;
  QCoro::Task<Result<QJsonObject>> getRefundEligibility() override;
  QCoro::Task<Result<PostJsonResult>> checkout(BillingQuery query) override;
  QCoro::Task<Result<PostJsonResult>> refund() override;
  QCoro::Task<Result<QString>> openPortal() override;

 private:
  // Shared, because running requests hold copies of it too.
  std::shared_ptr<BillingRemoteDataSource> remote_;
};

}  // namespace tavrune
