#include "features/store/campaigns/campaigns_providers.h"
#include "features/store/campaigns/presentation/controllers/campaigns_controller.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"

namespace tavrune {

const Provider<CampaignsRemoteDataSource> campaignsRemoteDataSourceProvider =
    providerOf<CampaignsRemoteDataSource>("campaignsRemoteDataSourceProvider", dioProvider);
// Kept for the session: the frame builds its banner anew on every layout
// change, and the list is fetched once.
const Provider<CampaignsController> campaignsControllerProvider =
    containerProvider<CampaignsController>("campaignsControllerProvider", ProviderBase::Lifetime::KeepAlive);

}  // namespace tavrune
