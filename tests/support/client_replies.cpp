#include "support/client_replies.h"

#include "core/network/http_client.h"
#include "support/test_async.h"

#include <QCoreApplication>
#include <QNetworkReply>

#include <algorithm>

namespace tavrune::testing {

bool requestInFlight(HttpClient& client) {
  // Replies are the manager's children until their deferred delete.
  const QList<QNetworkReply*> replies = client.network().findChildren<QNetworkReply*>();
  return std::any_of(replies.begin(), replies.end(), [](QNetworkReply* r) { return !r->isFinished(); });
}

bool spinUntilAnswered(HttpClient& client, int timeoutMs) {
  do {
    if (!spinUntil([&client] { return !requestInFlight(client); }, timeoutMs)) return false;
    // What a handled reply posts may send the next request.
    QCoreApplication::processEvents();
  } while (requestInFlight(client));
  return true;
}

}  // namespace tavrune::testing
