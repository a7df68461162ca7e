#pragma once

#include "shared/game_ui/game_vote_chips.h"

#include <QColor>
#include <QFont>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace tavrune {

struct SpyfallNetState;

// The colours that carry meaning in the spy game.
namespace spyfall_colours {
inline constexpr QRgb kAccent = 0xFF9B59B6;   // the user's own choice, prompts, main buttons
inline constexpr QRgb kSpy = 0xFFED4245;      // the spy's side
inline constexpr QRgb kAgents = 0xFF3BD17F;   // the agents' side, the user's own location
inline constexpr QRgb kCount = 0xFFFEE75C;    // vote counts
inline constexpr QRgb kWaiting = 0xFF3B3D44;  // waiting for someone else
}  // namespace spyfall_colours

// A label of the given size and weight; players' and service texts stay
// plain text.
QLabel* spyfallLabel(const QString& text, int px, int weight, QWidget* parent, const char* name = nullptr);
// A rounded label filled with `colour` at 18 % and bordered in it, white
// bold centred text.
QLabel* spyfallPill(const QString& text, QColor colour, QWidget* parent, const char* name = nullptr);
// The user's own card: the full form under "reveal", the compact one while
// questioning and voting.
QWidget* spyfallCardPanel(const SpyfallNetState& state, bool full, QWidget* parent);
// Every location of the UI language's table as a tag, the user's own one
// bordered green.
QFrame* spyfallLocationBoard(const SpyfallNetState& state, QWidget* parent);
// The suspects' chips in the vote: the name and, above 0, its votes in
// yellow; a thick accent border when it holds the user's vote. `base` is
// the font of the page the row stands on.
GameVoteChipLook spyfallVoteChipLook(const QFont& base);
// The accent-filled and the outlined buttons of the page.
QString spyfallFilledButtonStyle();
QString spyfallOutlinedButtonStyle();

}  // namespace tavrune
