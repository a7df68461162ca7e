/*
 * Defines the providers that hand out the broadcast data source, the one session, and a list
 * object per guild or per streamer. Both families keep a map from key to provider, fill a slot at
 * its first request and return the same provider from then on, so readers of one key share it. A
 * list has build() called on it before it is handed out.
 */
#include "features/voice/broadcasts/broadcasts_providers.h"

#include "core/di/kept_value.h"
#include "core/di/providers.h"
#include "features/voice/broadcasts/data/datasources/broadcast_remote_data_source.h"
#include "features/voice/broadcasts/presentation/controllers/broadcast_session.h"
#include "features/voice/broadcasts/presentation/controllers/live_broadcasts.h"
#include "features/voice/broadcasts/presentation/controllers/vods.h"

namespace tavrune {

const Provider<BroadcastRemoteDataSource> broadcastRemoteDataSourceProvider(
    "broadcastRemoteDataSourceProvider",
    [](ProviderRef& ref) { return std::make_shared<BroadcastRemoteDataSource>(ref.watch(dioProvider)); },
    ProviderBase::Lifetime::AutoDispose);

// The shared_ptr gets a deleter that does nothing, because instance() keeps ownership. The default
// deleter would destroy the session with the last reference.
const Provider<BroadcastSession> broadcastSessionProvider("broadcastSessionProvider", [](ProviderRef&) {
  // The process-wide session is never disposed.
  return std::shared_ptr<BroadcastSession>(&BroadcastSession::instance(), [](BroadcastSession*) {});
});

// The map's operator[] makes an empty slot for a new guild, which is then filled. The returned
// reference stays valid because the provider sits on the heap and no slot is erased or replaced.
// Guild "42" gets the name "liveBroadcastsProvider(42)".
const Provider<LiveBroadcasts>& LiveBroadcastsFamily::operator()(const QString& guildId) const {
  auto& slot = providers_[guildId];
  if (!slot) {
    slot = std::make_unique<Provider<LiveBroadcasts>>(
        name() + QStringLiteral("(%1)").arg(guildId),
        [guildId](ProviderRef& ref) {
          auto list = std::make_shared<LiveBroadcasts>(ref.watch(broadcastRemoteDataSourceProvider),
                                                       keptValue(ref.container(), gatewayClientProvider), guildId);
          list->build();
          return list;
        },
        ProviderBase::Lifetime::KeepAlive);
  }
  return *slot;
}

// AutoDispose concerns the Vods object; its provider stays in the map, so a later read for the
// same streamer goes through the same slot.
const Provider<Vods>& VodsFamily::operator()(const QString& streamer) const {
  auto& slot = providers_[streamer];
  if (!slot) {
    slot = std::make_unique<Provider<Vods>>(
        name() + QStringLiteral("(%1)").arg(streamer),
        [streamer](ProviderRef& ref) {
          auto list = std::make_shared<Vods>(ref.watch(broadcastRemoteDataSourceProvider), streamer);
          list->build();
          return list;
        },
        ProviderBase::Lifetime::AutoDispose);
  }
  return *slot;
}

const LiveBroadcastsFamily liveBroadcastsProvider;
const VodsFamily vodsProvider;

}  // namespace tavrune
