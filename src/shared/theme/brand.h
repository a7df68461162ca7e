#pragma once

#include <QColor>

namespace tavrune {

class RevisionCounter;

// The accent colour of the whole client. Its value lives in
// AppSettings::accent (ARGB) so the start-up load and the settings page share
// one source of truth; views read it on every build.
QColor kBrand();

// Switches the accent to one of the six presets and raises brandRevision;
// another colour, or the current one, changes nothing.
void setAccent(const QColor& colour);

// Raised by one on every accent change; the root view rebuilds the theme.
RevisionCounter& brandRevision();

// Fixed colours of the brand and of the dark surfaces.
namespace brand {
inline constexpr QRgb kGold = 0xFFD99A30;
inline constexpr QRgb kBoltCore = 0xFFE8F7FF;
inline constexpr QRgb kDarkPage = 0xFF2C2F33;
inline constexpr QRgb kDarkAppBar = 0xFF23272A;
inline constexpr QRgb kDarkInputFill = 0xFF1E2124;
inline constexpr QRgb kSnackDark = 0xFF383A40;
inline constexpr QRgb kSnackLight = 0xFF313338;
// The red of destructive actions (confirm buttons, error text).
inline constexpr QRgb kDanger = 0xFFED4245;
// The green of a right answer or an online state, the amber of a warning.
inline constexpr QRgb kSuccess = 0xFF3BA55D;
inline constexpr QRgb kWarning = 0xFFF0B232;
}  // namespace brand

}  // namespace tavrune
