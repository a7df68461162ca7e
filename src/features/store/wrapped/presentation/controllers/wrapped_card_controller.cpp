/*
 * Supplies the base class with its value by running the GetWrapped use case read from the
 * container.
 */
#include "features/store/wrapped/presentation/controllers/wrapped_card_controller.h"

#include "features/store/wrapped/wrapped_providers.h"

namespace tavrune {

WrappedCardController::WrappedCardController(ProviderContainer& container, QObject* parent)
    : LoadedValue(parent), container_(&container) {}

QCoro::Task<Result<WrappedCard>> WrappedCardController::fetch() {
  // The QPointer turns null when the container is destroyed; a fetch after that ends in a failure
  // with an empty text and does not touch the container.
  if (!container_) co_return Result<WrappedCard>(ServerFailure(QString()));
  // This local pointer lives in the coroutine and keeps the use case alive while the request is
  // awaited.
  std::shared_ptr<GetWrapped> useCase = container_->read(getWrappedUseCaseProvider);
  QCoro::Task<Result<WrappedCard>> request = useCase->call(NoParams{});
  co_return co_await request;
}

}  // namespace tavrune
