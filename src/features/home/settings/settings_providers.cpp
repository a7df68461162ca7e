/*
 * Creates the settings data source when a container asks for it, handing it the client that it
 * watches through dioProvider.
 */
#include "features/home/settings/settings_providers.h"

#include "core/di/providers.h"
#include "features/home/settings/data/datasources/settings_remote_data_source.h"

namespace tavrune {

const Provider<SettingsRemoteDataSource> settingsRemoteDataSourceProvider(
    "settingsRemoteDataSourceProvider",
    [](ProviderRef& ref) { return std::make_shared<SettingsRemoteDataSource>(ref.watch(dioProvider)); },
    ProviderBase::Lifetime::AutoDispose);

}  // namespace tavrune
