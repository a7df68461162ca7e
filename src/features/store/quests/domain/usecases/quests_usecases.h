#pragma once

#include "core/usecases/usecase.h"
#include "features/store/quests/domain/repositories/quests_repository.h"

#include <memory>

namespace tavrune {

class GetQuests final : public UseCase<QuestBoard, NoParams> {
 public:
  explicit GetQuests(std::shared_ptr<QuestsRepository> repository) : repository_(std::move(repository)) {}
  QCoro::Task<Result<QuestBoard>> call(NoParams) override { return repository_->getQuests(); }

 private:
  std::shared_ptr<QuestsRepository> repository_;
};

class ClaimQuest final : public UseCase<PostJsonResult, QString> {
 public:
  explicit ClaimQuest(std::shared_ptr<QuestsRepository> repository) : repository_(std::move(repository)) {}
  QCoro::Task<Result<PostJsonResult>> call(QString questId) override { return repository_->claim(std::move(questId)); }

 private:
  std::shared_ptr<QuestsRepository> repository_;
};

}  // namespace tavrune
