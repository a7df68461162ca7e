/*
 * Wires the channel assistant together: dioProvider feeds the remote data source, that feeds the
 * repository, and the repository feeds each use case. The controller stands apart from this chain,
 * as its provider is given only a name.
 */
#include "features/chat/assistant/ai_assistant_providers.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/chat/assistant/data/repositories/ai_assistant_repository_impl.h"
#include "features/chat/assistant/presentation/controllers/ai_assistant_controller.h"

namespace tavrune {


const Provider<AiAssistantRemoteDataSource> aiAssistantRemoteDataSourceProvider =
    providerOf<AiAssistantRemoteDataSource>("aiAssistantRemoteDataSourceProvider", dioProvider);
// The second type argument names the class to build, while the first is the interface dependants
// see. The other providerOf calls name one type because the class built is also the one handed
// out.
const Provider<AiAssistantRepository> aiAssistantRepositoryProvider =
    providerOf<AiAssistantRepository, AiAssistantRepositoryImpl>("aiAssistantRepositoryProvider",
                                                                aiAssistantRemoteDataSourceProvider);
const Provider<GetAssistantStatus> getAssistantStatusUseCaseProvider =
    providerOf<GetAssistantStatus>("getAssistantStatusUseCaseProvider", aiAssistantRepositoryProvider);
const Provider<SummonAssistant> summonAssistantUseCaseProvider =
    providerOf<SummonAssistant>("summonAssistantUseCaseProvider", aiAssistantRepositoryProvider);
const Provider<DismissAssistant> dismissAssistantUseCaseProvider =
    providerOf<DismissAssistant>("dismissAssistantUseCaseProvider", aiAssistantRepositoryProvider);
const Provider<AskAssistant> askAssistantUseCaseProvider =
    providerOf<AskAssistant>("askAssistantUseCaseProvider", aiAssistantRepositoryProvider);
// No dependency is listed here, so a change to what the controller uses does not show up in this
// definition.
const Provider<AiAssistantController> aiAssistantControllerProvider =
    containerProvider<AiAssistantController>("aiAssistantControllerProvider");

}  // namespace tavrune
