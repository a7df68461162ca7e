#pragma once

namespace tavrune {

// The live parts of a signed-in session, ended at sign-out: leaves voice
// (not awaited), stops the gateway and empties the identity cache.
void endLiveSession();

}  // namespace tavrune
