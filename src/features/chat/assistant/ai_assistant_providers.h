#pragma once

#include "core/di/provider_container.h"
#include "features/chat/assistant/data/datasources/ai_assistant_remote_data_source.h"
#include "features/chat/assistant/domain/repositories/ai_assistant_repository.h"
#include "features/chat/assistant/domain/usecases/ai_assistant_usecases.h"

namespace tavrune {

class AiAssistantController;

// Every provider is released when nothing holds its value any more, so a
// rebuilt REST client (a new sign-in, another server) is the one used next.
extern const Provider<AiAssistantRemoteDataSource> aiAssistantRemoteDataSourceProvider;
extern const Provider<AiAssistantRepository> aiAssistantRepositoryProvider;
extern const Provider<GetAssistantStatus> getAssistantStatusUseCaseProvider;
extern const Provider<SummonAssistant> summonAssistantUseCaseProvider;
extern const Provider<DismissAssistant> dismissAssistantUseCaseProvider;
extern const Provider<AskAssistant> askAssistantUseCaseProvider;
extern const Provider<AiAssistantController> aiAssistantControllerProvider;

}  // namespace tavrune
