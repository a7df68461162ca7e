#include "features/chat/messages/messages_providers.h"
#include "features/chat/messages/presentation/controllers/polls_controller.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/chat/messages/data/repositories/polls_repository_impl.h"

namespace tavrune {

const Provider<PollsRemoteDataSource> pollsRemoteDataSourceProvider =
    providerOf<PollsRemoteDataSource>("pollsRemoteDataSourceProvider", dioProvider);

const Provider<PollsRepository> pollsRepositoryProvider =
    providerOf<PollsRepository, PollsRepositoryImpl>("pollsRepositoryProvider", pollsRemoteDataSourceProvider);

const Provider<GetPoll> getPollUseCaseProvider =
    providerOf<GetPoll>("getPollUseCaseProvider", pollsRepositoryProvider);
const Provider<VotePoll> votePollUseCaseProvider =
    providerOf<VotePoll>("votePollUseCaseProvider", pollsRepositoryProvider);
const Provider<PollVoters> pollVotersUseCaseProvider =
    providerOf<PollVoters>("pollVotersUseCaseProvider", pollsRepositoryProvider);
const Provider<ClosePoll> closePollUseCaseProvider =
    providerOf<ClosePoll>("closePollUseCaseProvider", pollsRepositoryProvider);

const Provider<PollsController> pollsControllerProvider =
    containerProvider<PollsController>("pollsControllerProvider");

}  // namespace tavrune
