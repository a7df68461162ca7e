#pragma once

#include "core/di/provider_container.h"
#include "features/store/cosmetics/data/datasources/cosmetics_remote_data_source.h"
#include "features/store/cosmetics/domain/repositories/cosmetics_repository.h"
#include "features/store/cosmetics/domain/usecases/cosmetics_usecases.h"

namespace tavrune {

class CosmeticsStoreController;
class UserCosmeticsFamily;

extern const Provider<CosmeticsRemoteDataSource> cosmeticsRemoteDataSourceProvider;
extern const Provider<CosmeticsRepository> cosmeticsRepositoryProvider;
extern const Provider<GetWallet> getWalletUseCaseProvider;
extern const Provider<GetCatalog> getCatalogUseCaseProvider;
extern const Provider<ClaimDaily> claimDailyUseCaseProvider;
extern const Provider<BuyItem> buyItemUseCaseProvider;
extern const Provider<EquipItem> equipItemUseCaseProvider;
extern const Provider<GetUserCosmetics> getUserCosmeticsUseCaseProvider;
// Shared by the store page and the daily reward card; released when neither shows.
extern const Provider<CosmeticsStoreController> cosmeticsStoreControllerProvider;
// Kept for the run (cleared on sign-out): what every user wears.
extern const Provider<UserCosmeticsFamily> userCosmeticsProvider;

}  // namespace tavrune
