#pragma once

#include "core/di/provider_container.h"
#include "features/store/gift/domain/gift_repository.h"

namespace tavrune {

extern const Provider<GiftRepository> giftRepositoryProvider;
extern const Provider<GetOwnGiftCodes> getOwnGiftCodesUseCaseProvider;
extern const Provider<RedeemGiftCode> redeemGiftCodeUseCaseProvider;
extern const Provider<StartGiftCheckout> startGiftCheckoutUseCaseProvider;

}  // namespace tavrune
