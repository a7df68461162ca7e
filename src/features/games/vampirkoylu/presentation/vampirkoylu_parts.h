#pragma once

#include <QColor>
#include <QString>
#include <functional>

#include "features/games/vampirkoylu/domain/vampirkoylu_net_state.h"
#include "shared/game_ui/game_vote_chips.h"

class QLabel;
class QPushButton;
class QWidget;

namespace tavrune {

inline constexpr QRgb kVkBlood = 0xFFC0392B;   // the game's accent, prompts and buttons
inline constexpr QRgb kVkRed = 0xFFED4245;     // vampires and deaths
inline constexpr QRgb kVkGreen = 0xFF3BD17F;   // the doctor and the village
inline constexpr QRgb kVkPurple = 0xFFB388FF;  // the seer
inline constexpr QRgb kVkGrey = 0xFF3B3D44;
inline constexpr QRgb kVkYellow = 0xFFFEE75C;  // vote counts

// How a role code shows: its label and hint keys and its colour.
struct VkRoleLook {
  QString labelKey;
  QString hintKey;
  QColor colour;
};
VkRoleLook vkRoleLook(const QString& code);

// A line of plain text.
QLabel* vkText(const QString& text, int px, bool bold, const QColor& colour, QWidget* parent);
// A rounded label with a tinted fill and outline in `colour`, white bold text.
QLabel* vkPill(const QString& text, const QColor& colour, QWidget* parent);
// The role's label in its colour.
QLabel* vkRoleLabel(const QString& code, QWidget* parent);
// The players' chips: the name and, above 0, a vote count; a marked chip
// has a red outline. `base` is the font of the page the row stands on.
GameVoteChipLook vkChipLook(const QFont& base);
// "vk_continue", filled with the accent.
QPushButton* vkNextButton(std::function<void()> onTap, QWidget* parent);
// The seer's results, one line each in the order received; null for none.
QWidget* vkPeekList(const QList<VkNetPeek>& peeks, QWidget* parent);
// The banner of a dead player; every player's role below once revealed.
QWidget* vkDeadBanner(const VampirkoyluNetState& s, QWidget* parent);

}  // namespace tavrune
