#pragma once

namespace tavrune {

// The live parts of a signed-in session, ended at sign-out: stops the game
// the account hosts and closes the channel game it shows, leaves voice (not
// awaited), stops the gateway and empties the identity cache.
void endLiveSession();

}  // namespace tavrune
