#pragma once

namespace tavrune {
class HttpClient;
}

namespace tavrune::testing {

// Whether a request sent through `client` still waits for its reply, and how
// many do.
bool requestInFlight(HttpClient& client);
int requestsInFlight(HttpClient& client);

// Spins until every request sent through `client` has been answered and its
// reply handled, the requests that handling sends included; false after
// `timeoutMs`. Waiting on the replies themselves, not on a spell of wall
// time, which a busy machine stretches past any fixed length.
bool spinUntilAnswered(HttpClient& client, int timeoutMs = 5000);

// The same for the app container's shared client: what an action sent is
// answered and handled, so a check that it sent nothing comes after anything
// it could have sent.
bool spinUntilAppAnswered(int timeoutMs = 5000);

}  // namespace tavrune::testing
