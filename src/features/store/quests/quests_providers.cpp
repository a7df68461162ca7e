/*
 * Wires the quests feature as a chain: the data source rests on dioProvider, the repository on the
 * data source, and both use cases on the repository.
 */
#include "features/store/quests/quests_providers.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/store/quests/data/repositories/quests_repository_impl.h"
#include "features/store/quests/presentation/controllers/quests_controller.h"

namespace tavrune {

// Kept in dependency order, because namespace-scope objects in one source file that need dynamic
// initialisation get it from top to bottom.
const Provider<QuestsRemoteDataSource> questsRemoteDataSourceProvider =
    providerOf<QuestsRemoteDataSource>("questsRemoteDataSourceProvider", dioProvider);
const Provider<QuestsRepository> questsRepositoryProvider =
    providerOf<QuestsRepository, QuestsRepositoryImpl>("questsRepositoryProvider", questsRemoteDataSourceProvider);
const Provider<GetQuests> getQuestsUseCaseProvider = providerOf<GetQuests>("getQuestsUseCaseProvider", questsRepositoryProvider);
const Provider<ClaimQuest> claimQuestUseCaseProvider =
    providerOf<ClaimQuest>("claimQuestUseCaseProvider", questsRepositoryProvider);
const Provider<QuestsController> questsControllerProvider = containerProvider<QuestsController>("questsControllerProvider");

}  // namespace tavrune
