#pragma once

#include "core/di/provider_container.h"
#include "features/account/connections/data/datasources/connections_remote_data_source.h"
#include "features/account/connections/domain/repositories/connections_repository.h"
#include "features/account/connections/domain/usecases/connections_usecases.h"

namespace tavrune {

class ConnectionsController;

extern const Provider<ConnectionsRemoteDataSource> connectionsRemoteDataSourceProvider;
extern const Provider<ConnectionsRepository> connectionsRepositoryProvider;
extern const Provider<AddConnection> addConnectionUseCaseProvider;
extern const Provider<RemoveConnection> removeConnectionUseCaseProvider;
extern const Provider<ConnectionsController> connectionsControllerProvider;

}  // namespace tavrune
