/*
 * Pumps the event loop until a client has no unfinished replies, judged by counting the reply
 * objects under its network manager; since handling one reply may send another request, the count
 * is taken again after posted events have run.
 */
#include "support/client_replies.h"

#include "core/di/provider_container.h"
#include "core/di/providers.h"
#include "core/network/http_client.h"
#include "support/test_async.h"

#include <QCoreApplication>
#include <QNetworkReply>

#include <algorithm>

namespace tavrune::testing {

bool requestInFlight(HttpClient& client) { return requestsInFlight(client) > 0; }

int requestsInFlight(HttpClient& client) {
  // Replies are the manager's children until their deferred delete.
  const QList<QNetworkReply*> replies = client.network().findChildren<QNetworkReply*>();
  return int(std::count_if(replies.begin(), replies.end(), [](QNetworkReply* r) { return !r->isFinished(); }));
}

bool spinUntilAnswered(HttpClient& client, int timeoutMs) {
  do {
    if (!spinUntil([&client] { return !requestInFlight(client); }, timeoutMs)) return false;
    // What a handled reply posts may send the next request.
    QCoreApplication::processEvents();
  } while (requestInFlight(client));
  return true;
}

bool spinUntilAppAnswered(int timeoutMs) {
  if (!hasAppContainer()) {
    // With no container there is no shared client to wait on, so settling the posted events is
    // enough.
    settlePosted();
    return true;
  }
  return spinUntilAnswered(*appContainer().read(dioProvider), timeoutMs);
}

}  // namespace tavrune::testing
