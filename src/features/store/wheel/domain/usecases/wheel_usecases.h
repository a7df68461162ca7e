/*
 * Two use cases that pass a single call on to the repository they co-own and return its task. They
 * add no checks of their own, so a spin the service refuses is still a reply record, and the
 * caller has to look at its status.
 */
#pragma once

#include "core/usecases/usecase.h"
#include "features/store/wheel/domain/repositories/wheel_repository.h"

#include <memory>

namespace tavrune {

class GetWheelSnapshot final : public UseCase<WheelSnapshot, NoParams> {
 public:
  explicit GetWheelSnapshot(std::shared_ptr<WheelRepository> repository) : repository_(std::move(repository)) {}
  QCoro::Task<Result<WheelSnapshot>> call(NoParams) override { return repository_->getWheel(); }

 private:
  std::shared_ptr<WheelRepository> repository_;
};

class SpinWheel final : public UseCase<PostJsonResult, NoParams> {
 public:
  explicit SpinWheel(std::shared_ptr<WheelRepository> repository) : repository_(std::move(repository)) {}
  QCoro::Task<Result<PostJsonResult>> call(NoParams) override { return repository_->spin(); }

 private:
  std::shared_ptr<WheelRepository> repository_;
};

}  // namespace tavrune
