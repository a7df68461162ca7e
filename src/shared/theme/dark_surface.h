#pragma once

class QWidget;

namespace tavrune {

// Marks a widget that stays dark in either theme (a game's sheet): the style
// sheet then draws the scroll bars inside it light, where the light theme's
// dark handles would not show.
void markDarkSurface(QWidget* widget);

}  // namespace tavrune
