#include "features/social/presence/presence_providers.h"
#include "features/social/presence/presentation/controllers/presence_controller.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/social/presence/data/repositories/presence_repository_impl.h"

namespace tavrune {

const Provider<PresenceRemoteDataSource> presenceRemoteDataSourceProvider =
    providerOf<PresenceRemoteDataSource, PresenceRemoteDataSource>("presenceRemoteDataSourceProvider",
                                                                      dioProvider);
const Provider<PresenceRepository> presenceRepositoryProvider = providerOf<PresenceRepository, PresenceRepositoryImpl>(
    "presenceRepositoryProvider", presenceRemoteDataSourceProvider);
const Provider<PingPresence> pingPresenceUseCaseProvider =
    providerOf<PingPresence>("pingPresenceUseCaseProvider", presenceRepositoryProvider);
const Provider<PresenceController> presenceControllerProvider =
    containerProvider<PresenceController>("presenceControllerProvider");

}  // namespace tavrune
