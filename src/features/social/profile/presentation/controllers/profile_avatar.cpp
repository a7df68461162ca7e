#include "features/social/profile/presentation/controllers/profile_avatar.h"

#include "core/di/provider_container.h"
#include "features/social/profile/presentation/controllers/profile_notifier.h"
#include "features/social/profile/profile_providers.h"

namespace tavrune {

QCoro::Task<QString> profileAvatarPath(ProviderContainer& container, QString username) {
  // Held for the wait: the provider is released once nobody holds it.
  const std::shared_ptr<ProfileNotifier> notifier = container.read(profileProvider(username));
  try {
    const Profile profile = co_await notifier->future();
    co_return profile.avatarUrl;
  } catch (...) {
    co_return QString();
  }
}

}  // namespace tavrune
