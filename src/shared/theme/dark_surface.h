#pragma once

class QWidget;

namespace tavrune {

// Marks a widget that stays dark in either theme (a game's page or sheet):
// the style sheet then draws the scroll bars inside it light, where the light
// theme's dark handles would not show, its text fields, combo boxes and
// check boxes as the dark theme does, and the game watch chips' counts in white.
void markDarkSurface(QWidget* widget);

}  // namespace tavrune
