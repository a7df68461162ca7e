/*
 * Wires the referral classes into a chain: the shared dio client feeds the data source, that feeds
 * the repository, and both use cases draw on the repository.
 */
#include "features/store/referrals/referrals_providers.h"
#include "features/store/referrals/presentation/controllers/referrals_controller.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/store/referrals/data/repositories/referrals_repository_impl.h"

namespace tavrune {

// Constants in one source file are initialised in the order they are defined, so each provider
// stands below the one it depends on.
const Provider<ReferralsRemoteDataSource> referralsRemoteDataSourceProvider =
    providerOf<ReferralsRemoteDataSource>("referralsRemoteDataSourceProvider", dioProvider);
// Callers see the interface type; the second template argument names the class behind it.
const Provider<ReferralsRepository> referralsRepositoryProvider =
    providerOf<ReferralsRepository, ReferralsRepositoryImpl>("referralsRepositoryProvider", referralsRemoteDataSourceProvider);
const Provider<GetReferralInfo> getReferralInfoUseCaseProvider =
    providerOf<GetReferralInfo>("getReferralInfoUseCaseProvider", referralsRepositoryProvider);
const Provider<ClaimReferral> claimReferralUseCaseProvider =
    providerOf<ClaimReferral>("claimReferralUseCaseProvider", referralsRepositoryProvider);
// Kept for the session: the page, the quests page's card and the launch
// link's claim share one read of the info.
const Provider<ReferralsController> referralsControllerProvider =
    containerProvider<ReferralsController>("referralsControllerProvider", ProviderBase::Lifetime::KeepAlive);

}  // namespace tavrune
