#include "features/chat/mentions/mentions_providers.h"
#include "features/chat/mentions/presentation/controllers/mentions_controller.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/chat/mentions/data/repositories/mentions_repository_impl.h"

namespace tavrune {

const Provider<MentionsRemoteDataSource> mentionsRemoteDataSourceProvider =
    providerOf<MentionsRemoteDataSource>("mentionsRemoteDataSourceProvider", dioProvider);
const Provider<MentionsRepository> mentionsRepositoryProvider =
    providerOf<MentionsRepository, MentionsRepositoryImpl>("mentionsRepositoryProvider",
                                                           mentionsRemoteDataSourceProvider);
const Provider<GetMentions> getMentionsUseCaseProvider =
    providerOf<GetMentions>("getMentionsUseCaseProvider", mentionsRepositoryProvider);
const Provider<MentionsController> mentionsControllerProvider =
    containerProvider<MentionsController>("mentionsControllerProvider");

}  // namespace tavrune
