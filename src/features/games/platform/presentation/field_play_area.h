#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace tavrune {

// Whether the surface a field game is shown on is short (under 460 high):
// the game page's own height, which in a voice room is the part of the page
// the room gives the game, not the window's.
bool fieldSurfaceIsShort(const QWidget* inside);

// The part of a field's view its world is fitted into: the view less the
// bands its HUD keeps for the pills and buttons it lays there, so nothing of
// the HUD lies over the play.
QRect fieldPlayArea(QSize view, const QMargins& keptClear);

}  // namespace tavrune
