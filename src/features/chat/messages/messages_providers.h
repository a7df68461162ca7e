#pragma once

#include "core/di/provider_container.h"
#include "features/chat/messages/data/datasources/polls_remote_data_source.h"
#include "features/chat/messages/domain/repositories/polls_repository.h"
#include "features/chat/messages/domain/usecases/polls_usecases.h"

namespace tavrune {

class PollsController;

// Every provider is released when nothing holds its value any more.
extern const Provider<PollsRemoteDataSource> pollsRemoteDataSourceProvider;
extern const Provider<PollsRepository> pollsRepositoryProvider;

extern const Provider<GetPoll> getPollUseCaseProvider;
extern const Provider<VotePoll> votePollUseCaseProvider;
extern const Provider<PollVoters> pollVotersUseCaseProvider;
extern const Provider<ClosePoll> closePollUseCaseProvider;

extern const Provider<PollsController> pollsControllerProvider;

}  // namespace tavrune
