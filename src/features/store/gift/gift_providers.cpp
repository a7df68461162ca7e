#include "features/store/gift/gift_providers.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"
#include "features/store/gift/data/gift_repository_impl.h"

namespace tavrune {

const Provider<GiftRepository> giftRepositoryProvider =
    providerOf<GiftRepository, GiftRepositoryImpl>("giftRepositoryProvider", dioProvider);
const Provider<GetOwnGiftCodes> getOwnGiftCodesUseCaseProvider =
    providerOf<GetOwnGiftCodes>("getOwnGiftCodesUseCaseProvider", giftRepositoryProvider);
const Provider<RedeemGiftCode> redeemGiftCodeUseCaseProvider =
    providerOf<RedeemGiftCode>("redeemGiftCodeUseCaseProvider", giftRepositoryProvider);
const Provider<StartGiftCheckout> startGiftCheckoutUseCaseProvider =
    providerOf<StartGiftCheckout>("startGiftCheckoutUseCaseProvider", giftRepositoryProvider);

}  // namespace tavrune
