#pragma once

namespace tavrune {

// The pool card in a voice channel, and its page for match rooms.
void registerPoolEntry();

}  // namespace tavrune
