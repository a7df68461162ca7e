#pragma once

#include <QRgb>

namespace tavrune::pool {

inline constexpr QRgb kPageColour = 0xFF15181F;
inline constexpr QRgb kAroundTable = 0xFF101318;
inline constexpr QRgb kFeltGreen = 0xFF1E7A46;
inline constexpr QRgb kGo = 0xFF37C871;
inline constexpr QRgb kMine = 0xFF7DF2AC;
inline constexpr QRgb kGold = 0xFFF2C14E;
inline constexpr QRgb kIvory = 0xFFF6F4EC;

// The colour of ball `id` (0..15): a ball n other than 0 and 8 takes entry
// ((n - 1) mod 8) mod 7 of the seven from yellow to maroon, so n + 8 shares
// n's. Ids outside 0..15 never reach here (the state skips them).
inline QRgb ballColour(int id) {
  static constexpr QRgb kSeven[7] = {0xFFF2C14E, 0xFF2E63E6, 0xFFE23B3B, 0xFF8E44AD,
                                     0xFFE67E22, 0xFF2E9E5B, 0xFF8E3B2E};
  if (id <= 0 || id > 15) return kIvory;
  if (id == 8) return 0xFF15181F;
  return kSeven[((id - 1) % 8) % 7];
}

}  // namespace tavrune::pool
