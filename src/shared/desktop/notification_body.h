#pragma once

#include <QString>

namespace tavrune {

// The most of a message a desktop notification shows.
inline constexpr int kNotificationBodyChars = 240;

// A message text as a desktop notification body: shortened, and on desktops
// whose notification server reads the body as markup, with & < > escaped so
// a message cannot bring links or pictures into the notification.
QString notificationBody(const QString& text);

}  // namespace tavrune
