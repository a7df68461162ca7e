#include "shared/profile/remote_image.h"

#include "shared/pictures/picture_fetch.h"

namespace tavrune {

QCoro::Task<QImage> fetchRemoteImage(QUrl url) { co_return co_await fetchPicture(std::move(url)); }

}  // namespace tavrune
