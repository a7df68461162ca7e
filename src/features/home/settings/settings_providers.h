#pragma once

#include "core/di/provider_container.h"

namespace tavrune {

class SettingsRemoteDataSource;

// Released when nobody holds it.
extern const Provider<SettingsRemoteDataSource> settingsRemoteDataSourceProvider;

}  // namespace tavrune
