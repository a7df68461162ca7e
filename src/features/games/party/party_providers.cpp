#include "features/games/party/party_providers.h"
#include "features/games/party/presentation/controllers/party_controller.h"

#include "core/di/provider_factories.h"
#include "core/di/providers.h"

namespace tavrune {

const Provider<PartyRepository> partyRepositoryProvider =
    providerOf<PartyRepository>("partyRepositoryProvider", dioProvider);
const Provider<PartyController> partyControllerProvider =
    containerProvider<PartyController>("partyControllerProvider", ProviderBase::Lifetime::KeepAlive);

}  // namespace tavrune
