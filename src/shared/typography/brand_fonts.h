#pragma once

#include <QStringList>

namespace tavrune {

inline constexpr char kCinzelFamily[] = "Cinzel";
inline constexpr char kOldTurkicFamily[] = "Noto Sans Old Turkic";
inline constexpr char kOldTurkicFallbackFamily[] = "Segoe UI Historic";

// Registers the bundled faces (Cinzel and the Old Turkic face of the rune);
// safe to call more than once.
void loadBrandFonts();

// The families the rune is drawn with, in fallback order.
QStringList runeFontFamilies();

}  // namespace tavrune
