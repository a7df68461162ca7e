#pragma once

namespace tavrune {
class HttpClient;
}

namespace tavrune::testing {

// Whether a request sent through `client` still waits for its reply.
bool requestInFlight(HttpClient& client);

// Spins until every request sent through `client` has been answered and its
// reply handled, the requests that handling sends included; false after
// `timeoutMs`. Waiting on the replies themselves, not on a spell of wall
// time, which a busy machine stretches past any fixed length.
bool spinUntilAnswered(HttpClient& client, int timeoutMs = 5000);

}  // namespace tavrune::testing
