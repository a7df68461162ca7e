/*
 * Wires the friends feature together: the HTTP client feeds the data source, which feeds the
 * repository, which feeds both use cases. The controller gets the whole container instead and
 * reads the use cases from it when it needs them.
 */
#include "features/identity/friends/friends_providers.h"
#include "features/identity/friends/presentation/controllers/friends_controller.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/identity/friends/data/repositories/friends_repository_impl.h"

namespace tavrune {

// Keep this order: objects in one source file are initialized from top to bottom, and each later
// provider names an earlier one.
const Provider<FriendsRemoteDataSource> friendsRemoteDataSourceProvider =
    providerOf<FriendsRemoteDataSource, FriendsRemoteDataSource>("friendsRemoteDataSourceProvider", dioProvider);
const Provider<FriendsRepository> friendsRepositoryProvider =
    providerOf<FriendsRepository, FriendsRepositoryImpl>("friendsRepositoryProvider", friendsRemoteDataSourceProvider);
const Provider<GetFriends> getFriendsUseCaseProvider =
    providerOf<GetFriends>("getFriendsUseCaseProvider", friendsRepositoryProvider);
const Provider<ActOnFriend> actOnFriendUseCaseProvider =
    providerOf<ActOnFriend>("actOnFriendUseCaseProvider", friendsRepositoryProvider);
const Provider<FriendsController> friendsControllerProvider =
    containerProvider<FriendsController>("friendsControllerProvider");

}  // namespace tavrune
