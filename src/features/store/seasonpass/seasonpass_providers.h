/*
 * Declares the season pass providers as extern constants, so that files including this share one
 * object for each. The controller is only forward-declared here; code that uses its members has to
 * include its header as well.
 */
#pragma once

#include "core/di/provider_container.h"
#include "features/store/seasonpass/data/datasources/season_pass_remote_data_source.h"
#include "features/store/seasonpass/domain/repositories/season_pass_repository.h"
#include "features/store/seasonpass/domain/usecases/season_pass_usecases.h"

namespace tavrune {

class SeasonPassController;

extern const Provider<SeasonPassRemoteDataSource> seasonPassRemoteDataSourceProvider;
extern const Provider<SeasonPassRepository> seasonPassRepositoryProvider;
extern const Provider<GetSeasonPass> getSeasonPassUseCaseProvider;
extern const Provider<ClaimSeasonTier> claimSeasonTierUseCaseProvider;
// Released when the page closes, so each opening reads the ladder again.
extern const Provider<SeasonPassController> seasonPassControllerProvider;

}  // namespace tavrune
