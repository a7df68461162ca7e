/*
 * Defines how the container builds the meetings data source: on the client that dioProvider
 * supplies, and with the auto-dispose lifetime instead of a permanent one.
 */
#include "features/voice/meetings/meetings_providers.h"

#include "core/di/providers.h"
#include "features/voice/meetings/data/datasources/meetings_remote_data_source.h"

namespace tavrune {

const Provider<MeetingsRemoteDataSource> meetingsDataSourceProvider(
    "meetingsDataSourceProvider",
    [](ProviderRef& ref) -> std::shared_ptr<MeetingsRemoteDataSource> {
      return std::make_shared<MeetingsRemoteDataSource>(ref.watch(dioProvider));
    },
    ProviderBase::Lifetime::AutoDispose);

}  // namespace tavrune
