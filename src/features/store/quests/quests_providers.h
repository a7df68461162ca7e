#pragma once

#include "core/di/provider_container.h"
#include "features/store/quests/data/datasources/quests_remote_data_source.h"
#include "features/store/quests/domain/repositories/quests_repository.h"
#include "features/store/quests/domain/usecases/quests_usecases.h"

namespace tavrune {

class QuestsController;

extern const Provider<QuestsRemoteDataSource> questsRemoteDataSourceProvider;
extern const Provider<QuestsRepository> questsRepositoryProvider;
extern const Provider<GetQuests> getQuestsUseCaseProvider;
extern const Provider<ClaimQuest> claimQuestUseCaseProvider;
// Released when the page closes, so each opening reads the board again.
extern const Provider<QuestsController> questsControllerProvider;

}  // namespace tavrune
