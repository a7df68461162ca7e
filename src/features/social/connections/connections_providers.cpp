#include "features/social/connections/connections_providers.h"
#include "features/social/connections/presentation/controllers/connections_controller.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/social/connections/data/repositories/connections_repository_impl.h"

namespace tavrune {

const Provider<ConnectionsRemoteDataSource> connectionsRemoteDataSourceProvider =
    providerOf<ConnectionsRemoteDataSource, ConnectionsRemoteDataSource>("connectionsRemoteDataSourceProvider",
                                                                            dioProvider);
const Provider<ConnectionsRepository> connectionsRepositoryProvider =
    providerOf<ConnectionsRepository, ConnectionsRepositoryImpl>("connectionsRepositoryProvider",
                                                                 connectionsRemoteDataSourceProvider);
const Provider<AddConnection> addConnectionUseCaseProvider =
    providerOf<AddConnection>("addConnectionUseCaseProvider", connectionsRepositoryProvider);
const Provider<RemoveConnection> removeConnectionUseCaseProvider =
    providerOf<RemoveConnection>("removeConnectionUseCaseProvider", connectionsRepositoryProvider);
const Provider<ConnectionsController> connectionsControllerProvider =
    containerProvider<ConnectionsController>("connectionsControllerProvider");

}  // namespace tavrune
