/*
 * Wires the cosmetics feature as a chain of providers: the HTTP client feeds the data source, that
 * feeds the repository, and the repository feeds the use cases. The definitions stand in
 * dependency order, because globals in one source file are initialized from top to bottom and each
 * link takes an earlier one as its argument. The two controllers name no dependency and are made
 * with containerProvider instead.
 */
#include "features/store/cosmetics/cosmetics_providers.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/store/cosmetics/data/repositories/cosmetics_repository_impl.h"
#include "features/store/cosmetics/presentation/controllers/cosmetics_store_controller.h"
#include "features/store/cosmetics/presentation/controllers/user_cosmetics_family.h"

namespace tavrune {

const Provider<CosmeticsRemoteDataSource> cosmeticsRemoteDataSourceProvider =
    providerOf<CosmeticsRemoteDataSource>("cosmeticsRemoteDataSourceProvider", dioProvider);
// Typed as the interface but built as CosmeticsRepositoryImpl, so the use cases depend on
// CosmeticsRepository alone.
const Provider<CosmeticsRepository> cosmeticsRepositoryProvider =
    providerOf<CosmeticsRepository, CosmeticsRepositoryImpl>("cosmeticsRepositoryProvider",
                                                             cosmeticsRemoteDataSourceProvider);
const Provider<GetWallet> getWalletUseCaseProvider =
    providerOf<GetWallet>("getWalletUseCaseProvider", cosmeticsRepositoryProvider);
const Provider<GetCatalog> getCatalogUseCaseProvider =
    providerOf<GetCatalog>("getCatalogUseCaseProvider", cosmeticsRepositoryProvider);
const Provider<ClaimDaily> claimDailyUseCaseProvider =
    providerOf<ClaimDaily>("claimDailyUseCaseProvider", cosmeticsRepositoryProvider);
const Provider<BuyItem> buyItemUseCaseProvider = providerOf<BuyItem>("buyItemUseCaseProvider", cosmeticsRepositoryProvider);
const Provider<EquipItem> equipItemUseCaseProvider =
    providerOf<EquipItem>("equipItemUseCaseProvider", cosmeticsRepositoryProvider);
const Provider<GetUserCosmetics> getUserCosmeticsUseCaseProvider =
    providerOf<GetUserCosmetics>("getUserCosmeticsUseCaseProvider", cosmeticsRepositoryProvider);
// Passes no lifetime, unlike the family below, so the store's state goes with its last user and is
// built afresh on the next visit.
const Provider<CosmeticsStoreController> cosmeticsStoreControllerProvider =
    containerProvider<CosmeticsStoreController>("cosmeticsStoreControllerProvider");
const Provider<UserCosmeticsFamily> userCosmeticsProvider =
    containerProvider<UserCosmeticsFamily>("userCosmeticsProvider", ProviderBase::Lifetime::KeepAlive);

}  // namespace tavrune
