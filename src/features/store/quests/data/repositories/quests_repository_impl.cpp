#include "features/store/quests/data/repositories/quests_repository_impl.h"

#include "features/store/quests/data/datasources/quests_remote_data_source.h"

namespace tavrune {

QCoro::Task<Result<QuestBoard>> QuestsRepositoryImpl::getQuests() {
  return runGuarded<QuestBoard>([remote = remote_] { return remote->getQuests(); });
}

QCoro::Task<Result<PostJsonResult>> QuestsRepositoryImpl::claim(QString questId) {
  return runGuarded<PostJsonResult>([remote = remote_, questId] { return remote->claim(questId); });
}

}  // namespace tavrune
