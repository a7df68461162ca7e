#pragma once

#include "core/di/provider_container.h"
#include "features/social/presence/data/datasources/presence_remote_data_source.h"
#include "features/social/presence/domain/repositories/presence_repository.h"
#include "features/social/presence/domain/usecases/ping_presence.h"

namespace tavrune {

class PresenceController;

extern const Provider<PresenceRemoteDataSource> presenceRemoteDataSourceProvider;
extern const Provider<PresenceRepository> presenceRepositoryProvider;
extern const Provider<PingPresence> pingPresenceUseCaseProvider;
extern const Provider<PresenceController> presenceControllerProvider;

}  // namespace tavrune
