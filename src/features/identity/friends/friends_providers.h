#pragma once

#include "core/di/provider_container.h"
#include "features/identity/friends/data/datasources/friends_remote_data_source.h"
#include "features/identity/friends/domain/repositories/friends_repository.h"
#include "features/identity/friends/domain/usecases/friends_usecases.h"

namespace tavrune {

class FriendsController;

// Every provider is released when nothing holds its value any more, so the
// overview loads again for the next reader after a quiet spell.
extern const Provider<FriendsRemoteDataSource> friendsRemoteDataSourceProvider;
extern const Provider<FriendsRepository> friendsRepositoryProvider;
extern const Provider<GetFriends> getFriendsUseCaseProvider;
extern const Provider<ActOnFriend> actOnFriendUseCaseProvider;
extern const Provider<FriendsController> friendsControllerProvider;

}  // namespace tavrune
