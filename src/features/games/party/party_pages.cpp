#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/router/feature_pages.h"
#include "features/identity/friends/friends_providers.h"
#include "features/games/matchmaking/matchmaking_providers.h"
#include "features/games/party/party_providers.h"
#include "features/games/party/presentation/party_friend_invite.h"
#include "features/games/party/presentation/party_page.h"

namespace tavrune {

void registerPartyPages(const FeaturePages& pages) {
  pages.add(RouteId::Party, [back = pages.back(), standIn = pages.standIn()](const RouteMatch&) -> QWidget* {
    if (!hasAppContainer()) return standIn(RouteId::Party);
    ProviderContainer& c = appContainer();
    auto* page = new PartyPage(c.read(partyControllerProvider), c.read(partyRepositoryProvider),
                               c.read(friendsControllerProvider), c.read(matchmakingRemoteDataSourceProvider));
    QObject::connect(page, &PartyPage::backRequested, page, back);
    return page;
  });
  addFriendMenuEntry(partyFriendMenuEntry());
}

}  // namespace tavrune
