#pragma once

#include <QString>


namespace tavrune {

// A stream key copied for an encoder should not outlive that paste: after
// kSecretClipboardMs the clipboard is emptied, unless something else was
// copied meanwhile; also when the page it came from is gone by then.
inline constexpr qint64 kSecretClipboardMs = 60'000;
void copySecret(const QString& secret);

}  // namespace tavrune
