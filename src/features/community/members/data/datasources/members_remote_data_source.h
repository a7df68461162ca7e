#pragma once

#include "core/error/result.h"

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

// The member moderation endpoints. Each throws ServerException for a reply
// outside 200..299 and NetworkException for a transport error; reply bodies
// are not read. Each answers Unit so the repository runs it through
// runGuarded<Unit> (g++ 12 mishandles runGuardedVoid's wrapper).
class MembersRemoteDataSource final {
 public:
  explicit MembersRemoteDataSource(std::shared_ptr<HttpClient> client);

  // 0 minutes lifts a running timeout.
  QCoro::Task<Unit> timeout(QString guildId, QString username, int minutes);
  // The reason is always sent, empty when none is given.
  QCoro::Task<Unit> ban(QString guildId, QString username, QString reason);
  QCoro::Task<Unit> unban(QString guildId, QString username);
  QCoro::Task<Unit> kick(QString guildId, QString username);
  // "admin" or "member".
  QCoro::Task<Unit> setRole(QString guildId, QString username, QString role);
  // The signed-in user's own nickname.
  QCoro::Task<Unit> setNickname(QString guildId, QString nickname);
  QCoro::Task<Unit> transferOwnership(QString guildId, QString username);

 private:
  QCoro::Task<Unit> post(QString path, QJsonObject body);

  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
