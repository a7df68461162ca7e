/*
 * Defines the picture cache's provider; its factory reads the screens and server addresses when it
 * runs.
 */
#include "shared/pictures/picture_cache_provider.h"

namespace tavrune {

const Provider<PictureCache> pictureCacheProvider(
    "pictureCacheProvider", [](ProviderRef&) { return std::make_shared<PictureCache>(PictureCacheOptions::forService()); },
    ProviderBase::Lifetime::KeepAlive);

}  // namespace tavrune
