#pragma once

namespace tavrune {

// Hands the rest of the client what the toolkit's media module makes: the
// sound effects' player, the device lists and watch, the chat's player and
// recorder, and the stream player.
void registerQtMediaParts();

}  // namespace tavrune
