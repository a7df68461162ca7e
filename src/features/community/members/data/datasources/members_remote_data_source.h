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
class MembersRemoteDataSource {
 public:
  virtual ~MembersRemoteDataSource() = default;

  // 0 minutes lifts a running timeout.
  virtual QCoro::Task<Unit> timeout(QString guildId, QString username, int minutes) = 0;
  // The reason is always sent, empty when none is given.
  virtual QCoro::Task<Unit> ban(QString guildId, QString username, QString reason) = 0;
  virtual QCoro::Task<Unit> unban(QString guildId, QString username) = 0;
  virtual QCoro::Task<Unit> kick(QString guildId, QString username) = 0;
  // "admin" or "member".
  virtual QCoro::Task<Unit> setRole(QString guildId, QString username, QString role) = 0;
  // The signed-in user's own nickname.
  virtual QCoro::Task<Unit> setNickname(QString guildId, QString nickname) = 0;
  virtual QCoro::Task<Unit> transferOwnership(QString guildId, QString username) = 0;
};

class MembersRemoteDataSourceImpl : public MembersRemoteDataSource {
 public:
  explicit MembersRemoteDataSourceImpl(std::shared_ptr<HttpClient> client);

  QCoro::Task<Unit> timeout(QString guildId, QString username, int minutes) override;
  QCoro::Task<Unit> ban(QString guildId, QString username, QString reason) override;
  QCoro::Task<Unit> unban(QString guildId, QString username) override;
  QCoro::Task<Unit> kick(QString guildId, QString username) override;
  QCoro::Task<Unit> setRole(QString guildId, QString username, QString role) override;
  QCoro::Task<Unit> setNickname(QString guildId, QString nickname) override;
  QCoro::Task<Unit> transferOwnership(QString guildId, QString username) override;

 private:
  QCoro::Task<Unit> post(QString path, QJsonObject body);

  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
