#pragma once

#include "core/di/provider_container.h"
#include "features/chat/mentions/data/datasources/mentions_remote_data_source.h"
#include "features/chat/mentions/domain/repositories/mentions_repository.h"
#include "features/chat/mentions/domain/usecases/mentions_usecases.h"

namespace tavrune {

class MentionsController;

extern const Provider<MentionsRemoteDataSource> mentionsRemoteDataSourceProvider;
extern const Provider<MentionsRepository> mentionsRepositoryProvider;
extern const Provider<GetMentions> getMentionsUseCaseProvider;
extern const Provider<MentionsController> mentionsControllerProvider;

}  // namespace tavrune
