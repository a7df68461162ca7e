#pragma once

#include <QString>

namespace tavrune {

// What the frame reloads once a page it opened on top of itself is closed:
// the notification count after the notifications page, the signed-in user
// after the premium page, everything after a guild's settings.
enum class ReturnReload { none, notificationCount, me, frame };

ReturnReload returnReloadFor(const QString& location);

}  // namespace tavrune
