#include "shared/profile/remote_image.h"

#include "core/di/provider_container.h"
#include "shared/pictures/picture_cache_provider.h"

namespace tavrune {

QCoro::Task<QImage> fetchRemoteImage(QString url, PictureSource source, QSize fitInside) {
  // Held until the fetch ends. Without an app container (a view shown on its
  // own) a cache for this one picture, over the addresses of the moment.
  const std::shared_ptr<PictureCache> cache =
      hasAppContainer() ? appContainer().read(pictureCacheProvider) : std::make_shared<PictureCache>();
  QCoro::Task<QImage> loading = cache->load(std::move(url), source, fitInside);
  co_return co_await std::move(loading);
}

}  // namespace tavrune
