/*
 * Wraps each repository operation in a use case of its own, which the controller calls through the
 * common UseCase interface.
 */
#pragma once

#include "core/usecases/usecase.h"
#include "features/games/daily_word/domain/repositories/daily_word_repository.h"

#include <memory>

namespace tavrune {

class GetDailyWord final : public UseCase<DailyWordStatus, NoParams> {
 public:
  explicit GetDailyWord(std::shared_ptr<DailyWordRepository> repository) : repository_(std::move(repository)) {}
  // Hands on the repository's task without awaiting it, so no second coroutine is needed.
  QCoro::Task<Result<DailyWordStatus>> call(NoParams) override { return repository_->getDaily(); }

 private:
  std::shared_ptr<DailyWordRepository> repository_;
};

class SubmitDailyWord final : public UseCase<int, SubmitDailyWordParams> {
 public:
  explicit SubmitDailyWord(std::shared_ptr<DailyWordRepository> repository) : repository_(std::move(repository)) {}
  // The result is the streak after this puzzle, not an echo of the guesses sent.
  QCoro::Task<Result<int>> call(SubmitDailyWordParams params) override { return repository_->submitResult(params); }

 private:
  std::shared_ptr<DailyWordRepository> repository_;
};

}  // namespace tavrune
