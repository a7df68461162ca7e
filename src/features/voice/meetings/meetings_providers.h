#pragma once

#include "core/di/provider_container.h"

namespace tavrune {

class MeetingsRemoteDataSource;

// Read once per use by the meeting pages.
extern const Provider<MeetingsRemoteDataSource> meetingsDataSourceProvider;

}  // namespace tavrune
