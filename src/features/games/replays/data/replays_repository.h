#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavrune {

class HttpClient;

// The answer to a consent: the reply's object (none when the body is not
// one) and its status.
struct ReplayConsentReply {
  std::optional<QJsonObject> body;
  int status = 0;
};

// The replays of finished chess, checkers and connect-four matches: the
// user's own or the public list, one replay's positions, and POST
// "/replays/consent", by which the user agrees that the replay of their
// latest match of a game may be shown publicly (the service picks the match).
class ReplaysRepository {
 public:
  explicit ReplaysRepository(std::shared_ptr<HttpClient> client);

  // GET "/replays" (own) or with "scope" = "public": the reply's "replays"
  // objects, an empty list when there are none or the body is no object.
  // Throws on a transport failure.
  QCoro::Task<QList<QJsonObject>> list(bool mine);
  // GET "/replays/<id>": the reply's "replay" object, none without one.
  // Throws on a transport failure.
  QCoro::Task<std::optional<QJsonObject>> replay(qint64 id);

  // The reply whatever its status. Throws on a transport failure.
  QCoro::Task<ReplayConsentReply> consent(QString game);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
