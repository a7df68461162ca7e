#pragma once

#include "core/di/provider_container.h"
#include "features/social/connections/data/datasources/connections_remote_data_source.h"
#include "features/social/connections/domain/repositories/connections_repository.h"
#include "features/social/connections/domain/usecases/connections_usecases.h"

namespace tavrune {

class ConnectionsController;

extern const Provider<ConnectionsRemoteDataSource> connectionsRemoteDataSourceProvider;
extern const Provider<ConnectionsRepository> connectionsRepositoryProvider;
extern const Provider<AddConnection> addConnectionUseCaseProvider;
extern const Provider<RemoveConnection> removeConnectionUseCaseProvider;
extern const Provider<ConnectionsController> connectionsControllerProvider;

}  // namespace tavrune
