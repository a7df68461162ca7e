/*
 * Runs the daily word use cases for the page and folds each Result into an optional, so the page
 * sees a value or nothing.
 */
#include "features/games/daily_word/presentation/controllers/daily_word_controller.h"

#include "features/games/daily_word/daily_word_providers.h"
#include "features/community/channels/presentation/controllers/result_folds.h"

namespace tavrune {

DailyWordController::DailyWordController(ProviderContainer& container, QObject* parent)
    : QObject(parent), container_(&container) {}

QCoro::Task<std::optional<DailyWordStatus>> DailyWordController::status() {
  // The QPointer turns null once the container is destroyed.
  if (!container_) co_return std::nullopt;
  // As a local of the coroutine, the use case is held until the request ends.
  auto useCase = container_->read(getDailyWordUseCaseProvider);
  QCoro::Task<std::optional<DailyWordStatus>> request = foldValueOrNone(useCase->call(NoParams{}));
  co_return co_await request;
}

QCoro::Task<std::optional<int>> DailyWordController::submit(int guesses, bool solved) {
  if (!container_) co_return std::nullopt;
  auto useCase = container_->read(submitDailyWordUseCaseProvider);
  const SubmitDailyWordParams params{guesses, solved};
  QCoro::Task<std::optional<int>> request = foldValueOrNone(useCase->call(params));
  co_return co_await request;
}

}  // namespace tavrune
