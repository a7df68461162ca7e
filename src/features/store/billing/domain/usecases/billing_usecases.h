/*
 * Wraps each billing request as a use case of its own, so the controller can read exactly the one
 * it needs. None of them adds logic: call passes straight to the shared repository and returns its
 * task. Failures therefore arrive in the Result just as the repository made them.
 */
#pragma once

#include "core/usecases/usecase.h"
#include "features/store/billing/domain/repositories/billing_repository.h"

#include <memory>

namespace tavrune {

class GetPricing final : public UseCase<QJsonObject, NoParams> {
 public:
  explicit GetPricing(std::shared_ptr<BillingRepository> repository) : repository_(std::move(repository)) {}
  QCoro::Task<Result<QJsonObject>> call(NoParams) override { return repository_->getPricing(); }

 private:
  std::shared_ptr<BillingRepository> repository_;
};

// An unreachable service looks like a success with an empty object here, because the data source
// already swallows the transport failure.
class GetRefundEligibility final : public UseCase<QJsonObject, NoParams> {
 public:
  explicit GetRefundEligibility(std::shared_ptr<BillingRepository> repository) : repository_(std::move(repository)) {}
  QCoro::Task<Result<QJsonObject>> call(NoParams) override { return repository_->getRefundEligibility(); }

 private:
  std::shared_ptr<BillingRepository> repository_;
};

// The query goes through unchecked; consent and cycle are the caller's business.
class Checkout final : public UseCase<PostJsonResult, BillingQuery> {
 public:
  explicit Checkout(std::shared_ptr<BillingRepository> repository) : repository_(std::move(repository)) {}
  QCoro::Task<Result<PostJsonResult>> call(BillingQuery query) override { return repository_->checkout(query); }

 private:
  std::shared_ptr<BillingRepository> repository_;
};

class Refund final : public UseCase<PostJsonResult, NoParams> {
 public:
  explicit Refund(std::shared_ptr<BillingRepository> repository) : repository_(std::move(repository)) {}
  QCoro::Task<Result<PostJsonResult>> call(NoParams) override { return repository_->refund(); }

 private:
  std::shared_ptr<BillingRepository> repository_;
};

// A successful Result may still hold an empty address.
class OpenBillingPortal final : public UseCase<QString, NoParams> {
 public:
  explicit OpenBillingPortal(std::shared_ptr<BillingRepository> repository) : repository_(std::move(repository)) {}
  QCoro::Task<Result<QString>> call(NoParams) override { return repository_->openPortal(); }

 private:
  std::shared_ptr<BillingRepository> repository_;
};

}  // namespace tavrune
