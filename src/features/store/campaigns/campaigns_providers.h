/*
 * Declares the feature's two providers; the controller is only forward-declared, so code calling
 * it includes its header.
 */
#pragma once

#include "core/di/provider_container.h"
#include "features/store/campaigns/data/campaigns_remote_data_source.h"

namespace tavrune {

class CampaignsController;

extern const Provider<CampaignsRemoteDataSource> campaignsRemoteDataSourceProvider;
extern const Provider<CampaignsController> campaignsControllerProvider;

}  // namespace tavrune
