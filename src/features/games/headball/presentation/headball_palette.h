#pragma once

#include <QRgb>

namespace tavrune::hb {

// The headball screen's colours: seat 0 is red, seat 1 blue, everywhere.
inline constexpr QRgb kBackgroundColour = 0xFF0E1420;
inline constexpr QRgb kSeat0Red = 0xFFE23B3B;
inline constexpr QRgb kSeat1Blue = 0xFF2E86FF;
inline constexpr QRgb kScoreGold = 0xFFF2C14E;
inline constexpr QRgb kJumpGreen = 0xFF37C871;
inline constexpr QRgb kKickOrange = 0xFFE8862E;

}  // namespace tavrune::hb
