#pragma once

#include "core/di/provider_container.h"

namespace tavrune {

class SettingsRemoteDataSourceImpl;

// Released when nobody holds it.
extern const Provider<SettingsRemoteDataSourceImpl> settingsRemoteDataSourceProvider;

}  // namespace tavrune
