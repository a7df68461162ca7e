#include "features/store/wrapped/presentation/controllers/wrapped_card_controller.h"

#include "features/store/wrapped/wrapped_providers.h"

namespace tavrune {

WrappedCardController::WrappedCardController(ProviderContainer& container, QObject* parent)
    : NotifierBase(parent), container_(&container) {}

void WrappedCardController::ensureLoaded() {
  if (started_ || !container_) return;
  started_ = true;
  load();
}

QCoro::Task<> WrappedCardController::load() {
  QPointer<WrappedCardController> self(this);
  std::shared_ptr<GetWrapped> useCase = container_->read(getWrappedUseCaseProvider);
  QCoro::Task<Result<WrappedCard>> request = useCase->call(NoParams{});
  Result<WrappedCard> result = co_await request;
  if (!self) co_return;
  self->state_ = result.isLeft() ? State::error(result.failure().message) : State::data(result.value());
  Q_EMIT self->changed();
}

}  // namespace tavrune
