/*
 * Runs each data source call through runGuarded, which hands the outcome on as a Result instead of
 * letting it throw at the caller.
 */
#include "features/store/billing/data/repositories/billing_repository_impl.h"

namespace tavrune {

QCoro::Task<Result<QJsonObject>> BillingRepositoryImpl::getPricing() {
  // The lambda owns a copy of the pointer and never touches this object.
  return runGuarded<QJsonObject>([remote = remote_] { return remote->getPricing(); });
}

QCoro::Task<Result<QJsonObject>> BillingRepositoryImpl::getRefundEligibility() {
  return runGuarded<QJsonObject>([remote = remote_] { return remote->refundEligibility(); });
}

QCoro::Task<Result<PostJsonResult>> BillingRepositoryImpl::checkout(BillingQuery query) {
  // The query is captured by value: checkout is no coroutine, so its parameter is gone once the
  // task is returned.
  return runGuarded<PostJsonResult>([remote = remote_, query] { return remote->checkout(query); });
}

QCoro::Task<Result<PostJsonResult>> BillingRepositoryImpl::refund() {
  return runGuarded<PostJsonResult>([remote = remote_] { return remote->refund(); });
}

QCoro::Task<Result<QString>> BillingRepositoryImpl::openPortal() {
  return runGuarded<QString>([remote = remote_] { return remote->openPortal(); });
}

}  // namespace tavrune
