/*
 * Declares the providers through which other code reaches the referral data source, repository,
 * use cases and controller.
 */
#pragma once

#include "core/di/provider_container.h"
#include "features/store/referrals/data/datasources/referrals_remote_data_source.h"
#include "features/store/referrals/domain/repositories/referrals_repository.h"
#include "features/store/referrals/domain/usecases/referrals_usecases.h"

namespace tavrune {

// The name is enough to declare the provider; code that uses the controller's members includes its
// header.
class ReferralsController;

extern const Provider<ReferralsRemoteDataSource> referralsRemoteDataSourceProvider;
extern const Provider<ReferralsRepository> referralsRepositoryProvider;
extern const Provider<GetReferralInfo> getReferralInfoUseCaseProvider;
extern const Provider<ClaimReferral> claimReferralUseCaseProvider;
extern const Provider<ReferralsController> referralsControllerProvider;

}  // namespace tavrune
