#pragma once

namespace tavrune {

// Hands the configured API base URL to the process gateway client (its
// socket lives on the same host). Start-up calls it once the addresses are
// resolved, before anything connects.
void applyServiceAddresses();

}  // namespace tavrune
