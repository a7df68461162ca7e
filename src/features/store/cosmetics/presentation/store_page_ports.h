#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace tavrune {

// Where the store's preview card finds the picture of the user's profile:
// the path on the file host, "" for none or when the profile cannot be
// read. Profiles belong to a feature above the store, so the app sets the
// source once; unset, the preview shows the name's initial.
using ProfileAvatarSource = std::function<QCoro::Task<QString>(QString username)>;
void setProfileAvatarSource(ProfileAvatarSource source);
const ProfileAvatarSource& profileAvatarSource();

}  // namespace tavrune
