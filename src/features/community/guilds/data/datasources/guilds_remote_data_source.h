#pragma once

#include "core/error/result.h"
#include "core/network/read_list.h"
#include "features/community/guilds/data/models/ban.h"
#include "features/community/guilds/data/models/guild_invite.h"
#include "features/community/guilds/data/models/guild_model.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavrune {

class HttpClient;

// The guild endpoints. Every operation throws ServerException for a reply
// outside 200..299 and NetworkException for a transport error, except
// `markRead` and `boost`, which return the status (408 for a time-out).
// Writes answer Unit so the repository runs them through runGuarded<Unit>:
// g++ 12 destroys the temporary inside runGuardedVoid's co_await twice.
class GuildsRemoteDataSource {
 public:
  virtual ~GuildsRemoteDataSource() = default;

  virtual QCoro::Task<QList<GuildModel>> getGuilds() = 0;
  virtual QCoro::Task<Unit> createGuild(QString name, QString templateKey) = 0;
  // The joined guild's id; empty when the reply names none.
  virtual QCoro::Task<QString> joinGuild(QString inviteCode) = 0;
  virtual QCoro::Task<QList<QJsonObject>> discoverGuilds(QString query) = 0;
  virtual QCoro::Task<QList<QJsonObject>> getMembers(QString guildId) = 0;
  virtual QCoro::Task<QJsonObject> getMembersPage(QString guildId, std::optional<QString> cursor) = 0;
  virtual QCoro::Task<QList<GuildInvite>> getInvites(QString guildId) = 0;
  virtual QCoro::Task<QList<Ban>> getBans(QString guildId) = 0;
  // The reply status; the repository decides what it means.
  virtual QCoro::Task<int> markRead(QString guildId) = 0;
  // Throwing style, so a refused leave or delete reaches the caller.
  virtual QCoro::Task<Unit> leaveOrDelete(QString guildId, bool deleteGuild) = 0;
  virtual QCoro::Task<PostJsonResult> boost(QString guildId, bool boosted) = 0;
};

class GuildsRemoteDataSourceImpl : public GuildsRemoteDataSource {
 public:
  explicit GuildsRemoteDataSourceImpl(std::shared_ptr<HttpClient> client);

  QCoro::Task<QList<GuildModel>> getGuilds() override;
  QCoro::Task<Unit> createGuild(QString name, QString templateKey) override;
  QCoro::Task<QString> joinGuild(QString inviteCode) override;
  QCoro::Task<QList<QJsonObject>> discoverGuilds(QString query) override;
  QCoro::Task<QList<QJsonObject>> getMembers(QString guildId) override;
  QCoro::Task<QJsonObject> getMembersPage(QString guildId, std::optional<QString> cursor) override;
  QCoro::Task<QList<GuildInvite>> getInvites(QString guildId) override;
  QCoro::Task<QList<Ban>> getBans(QString guildId) override;
  QCoro::Task<int> markRead(QString guildId) override;
  QCoro::Task<Unit> leaveOrDelete(QString guildId, bool deleteGuild) override;
  QCoro::Task<PostJsonResult> boost(QString guildId, bool boosted) override;

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
