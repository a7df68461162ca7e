#pragma once

namespace tavrune {

// Gives the voice session what the loaded guilds know of a channel (for a
// moderator's move), the desktop notice of its chat lines, and the
// conversation pages their call start. Once per process.
void installVoiceAndCallWiring();

}  // namespace tavrune
