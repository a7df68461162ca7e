#pragma once

#include "core/di/provider_container.h"
#include "features/games/party/data/party_repository.h"

namespace tavrune {

class PartyController;

extern const Provider<PartyRepository> partyRepositoryProvider;
// Kept for the whole container: the party outlives every view of it.
extern const Provider<PartyController> partyControllerProvider;

}  // namespace tavrune
