/*
 * Gives the premium page its billing calls: each method reads its use case from the container,
 * awaits it and folds the Result into a plain value. Callers handle no exceptions or error types,
 * only an absent value or a record with status 0.
 */
#include "features/store/billing/presentation/controllers/billing_controller.h"

#include "core/usecases/result_folds.h"
#include "features/community/channels/presentation/controllers/result_folds.h"
#include "features/store/billing/billing_providers.h"

namespace tavrune {

BillingController::BillingController(ProviderContainer& container, QObject* parent)
    : QObject(parent), container_(&container) {}

QCoro::Task<std::optional<QJsonObject>> BillingController::getPricing() {
  // The QPointer turns null when the container is destroyed; the call then ends like a failed
  // read.
  if (!container_) co_return std::nullopt;
  // Kept in the coroutine frame, so the use case stays held until the request is done.
  auto useCase = container_->read(getPricingUseCaseProvider);
  QCoro::Task<std::optional<QJsonObject>> request = foldValueOrNone(useCase->call(NoParams{}));
  co_return co_await request;
}

QCoro::Task<std::optional<QJsonObject>> BillingController::refundEligibility() {
  if (!container_) co_return std::nullopt;
  auto useCase = container_->read(getRefundEligibilityUseCaseProvider);
  QCoro::Task<std::optional<QJsonObject>> request = foldValueOrNone(useCase->call(NoParams{}));
  co_return co_await request;
}

QCoro::Task<PostJsonResult> BillingController::checkout(BillingQuery query) {
  if (!container_) co_return PostJsonResult{};
  auto useCase = container_->read(checkoutUseCaseProvider);
  QCoro::Task<PostJsonResult> request = takeRecordOrEmpty(useCase->call(query));
  co_return co_await request;
}

QCoro::Task<PostJsonResult> BillingController::refund() {
  if (!container_) co_return PostJsonResult{};
  auto useCase = container_->read(refundUseCaseProvider);
  QCoro::Task<PostJsonResult> request = takeRecordOrEmpty(useCase->call(NoParams{}));
  co_return co_await request;
}

QCoro::Task<std::optional<QString>> BillingController::openPortal() {
  if (!container_) co_return std::nullopt;
  auto useCase = container_->read(openBillingPortalUseCaseProvider);
  QCoro::Task<std::optional<QString>> request = foldValueOrNone(useCase->call(NoParams{}));
  co_return co_await request;
}

// For "year" this gives cycle=year, then consent=1. The consent is written unconditionally, so a
// caller must have obtained it first, as the page's subscribe does.
BillingQuery checkoutQuery(const QString& cycle) {
  BillingQuery query;
  if (!cycle.isEmpty()) query.append({QStringLiteral("cycle"), cycle});
  query.append({QStringLiteral("consent"), QStringLiteral("1")});
  return query;
}

}  // namespace tavrune
