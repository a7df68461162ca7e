#pragma once

#include <QString>

namespace tavrune {

// What a reader says of a chess square: "e4, white pawn", "e5, empty". A
// piece is "K" … "p" (upper case White); anything else is an empty square.
QString chessCellName(int square, const QString& piece);

}  // namespace tavrune
