/*
 * Hands the request straight to the repository and returns its task unchanged; the shared pointer
 * keeps the repository alive as long as the use case.
 */
#pragma once

#include "core/usecases/usecase.h"
#include "features/store/wrapped/domain/repositories/wrapped_repository.h"

#include <memory>

namespace tavrune {

class GetWrapped final : public UseCase<WrappedCard, NoParams> {
 public:
  explicit GetWrapped(std::shared_ptr<WrappedRepository> repository) : repository_(std::move(repository)) {}
  QCoro::Task<Result<WrappedCard>> call(NoParams) override { return repository_->getCard(); }

 private:
  std::shared_ptr<WrappedRepository> repository_;
};

}  // namespace tavrune
