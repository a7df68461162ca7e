#pragma once

#include "features/store/cosmetics/domain/entities/cosmetics.h"
#include "shared/cosmetics/cosmetic_name.h"

namespace tavrune {

// The decoration a user's equipped items give their name, for the painted
// chat rows and the member list.
CosmeticNameLook nameLookOf(const UserCosmetics& worn);

}  // namespace tavrune
