#pragma once

#include <QString>

class QWidget;

namespace tavrune {

// The close action of every game page: a page shown as a layer of its own
// asks its layer to close; otherwise the game of `room` in the channel game
// slot leaves it. Where neither holds the page, nothing happens.
void closeGameSurface(QWidget* context, const QString& room);

}  // namespace tavrune
