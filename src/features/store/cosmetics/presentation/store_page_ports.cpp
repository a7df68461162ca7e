/*
 * Keeps one process-wide avatar source in a function-local static, empty until the setter replaces
 * it; the getter returns it by reference.
 */
#include "features/store/cosmetics/presentation/store_page_ports.h"

#include <utility>

namespace tavrune {

namespace {

ProfileAvatarSource& avatarSlot() {
  static ProfileAvatarSource source;
  return source;
}

}  // namespace

void setProfileAvatarSource(ProfileAvatarSource source) { avatarSlot() = std::move(source); }
const ProfileAvatarSource& profileAvatarSource() { return avatarSlot(); }

}  // namespace tavrune
