#pragma once

#include "core/di/provider_container.h"
#include "shared/pictures/picture_cache.h"

namespace tavrune {

// The chat rows' picture cache of the process, over the service's addresses.
extern const Provider<PictureCache> pictureCacheProvider;

}  // namespace tavrune
