#pragma once

#include <QString>

class QWidget;

namespace tavrune {

// Opens a running match's room for watching: the game's own page over the
// whole window, built from the voice session and the room. It joins no voice
// room and sends nothing; a game outside the catalogue (or without a page
// here) opens nothing. Answers whether a page opened.
bool watchMatchRoom(QWidget* context, const QString& gameKey, const QString& room);

}  // namespace tavrune
