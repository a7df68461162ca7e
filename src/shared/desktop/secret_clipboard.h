#pragma once

#include <QString>

namespace tavrune {

// Puts a secret (a stream key, a bot token, a client secret) on the system
// clipboard and takes it off again after kSecretClipboardMs, unless the
// clipboard by then holds something else. A later copy of a secret starts
// the time again for that one.
inline constexpr qint64 kSecretClipboardMs = 60'000;
void copySecret(const QString& secret);

}  // namespace tavrune
