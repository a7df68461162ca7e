#pragma once

#include "core/game_ui/game_socket.h"

#include <QString>

namespace tavrune {

// Whom a game page plays as. Empty fields mean the signed-in user: the
// session token and the voice session's name. A guest who came through a
// link plays under the token and the name the host's game gave them, which
// stay with that page and never become the app's session.
struct GamePlayer {
  GameSocket::TokenSource tokens;
  QString name;
};

}  // namespace tavrune
