/*
 * Defines the season pass providers as a chain: the shared client feeds the data source, that
 * feeds the repository, and the repository feeds both use cases. Objects in one source file are
 * initialised from top to bottom, so a provider has to stand below the one it names.
 */
#include "features/store/seasonpass/seasonpass_providers.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/store/seasonpass/data/repositories/season_pass_repository_impl.h"
#include "features/store/seasonpass/presentation/controllers/season_pass_controller.h"

namespace tavrune {

const Provider<SeasonPassRemoteDataSource> seasonPassRemoteDataSourceProvider =
    providerOf<SeasonPassRemoteDataSource>("seasonPassRemoteDataSourceProvider", dioProvider);
// Published under the interface type, so readers of this provider don't depend on
// SeasonPassRepositoryImpl.
const Provider<SeasonPassRepository> seasonPassRepositoryProvider =
    providerOf<SeasonPassRepository, SeasonPassRepositoryImpl>("seasonPassRepositoryProvider",
                                                               seasonPassRemoteDataSourceProvider);
const Provider<GetSeasonPass> getSeasonPassUseCaseProvider =
    providerOf<GetSeasonPass>("getSeasonPassUseCaseProvider", seasonPassRepositoryProvider);
const Provider<ClaimSeasonTier> claimSeasonTierUseCaseProvider =
    providerOf<ClaimSeasonTier>("claimSeasonTierUseCaseProvider", seasonPassRepositoryProvider);
const Provider<SeasonPassController> seasonPassControllerProvider =
    containerProvider<SeasonPassController>("seasonPassControllerProvider");

}  // namespace tavrune
