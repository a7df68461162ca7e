#pragma once

#include <QString>

#include <optional>

namespace tavrune {

// The default accent colour, answered by hexColor for text it cannot read.
inline constexpr quint32 kHexColorFallback = 0xFF12B6A6;

// The first user-perceived character of the name, upper-cased; "?" for none.
QString avatarInitial(const std::optional<QString>& name);

// An opaque ARGB colour from hexadecimal digits with or without a leading
// "#"; only the low 24 bits count. Empty or unreadable text: 0xFF12B6A6.
quint32 hexColor(const std::optional<QString>& text);

// The client nonce of a sent message: "n", the clock's time in microseconds,
// "-", and a counter that rises by one per call.
QString newNonce();

// The text cut to at most `units` UTF-16 units, never between the halves of
// a surrogate pair; shorter text unchanged.
QString cutToUnits(const QString& text, qsizetype units);

}  // namespace tavrune
