#pragma once

#include <QString>

class QWidget;

namespace tavrune {

// The close action of every game page: the game of `room` in the channel
// game slot leaves it. Match pages shown as layers of their own close with
// their layer; where neither holds the page, nothing happens.
void closeGameSurface(QWidget* context, const QString& room);

}  // namespace tavrune
