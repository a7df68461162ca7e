#pragma once

#include "features/store/quests/domain/repositories/quests_repository.h"

#include <memory>

namespace tavrune {

class QuestsRemoteDataSource;

class QuestsRepositoryImpl final : public QuestsRepository {
 public:
  explicit QuestsRepositoryImpl(std::shared_ptr<QuestsRemoteDataSource> remote) : remote_(std::move(remote)) {}

  QCoro::Task<Result<QuestBoard>> getQuests() override;
  QCoro::Task<Result<PostJsonResult>> claim(QString questId) override;

 private:
  std::shared_ptr<QuestsRemoteDataSource> remote_;
};

}  // namespace tavrune
