#pragma once

namespace tavrune {

// The headball card in a voice channel, and its page for match rooms.
void registerHeadballEntry();

}  // namespace tavrune
