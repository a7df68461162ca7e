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
class GuildsRemoteDataSource final {
 public:
  explicit GuildsRemoteDataSource(std::shared_ptr<HttpClient> client);

  QCoro::Task<QList<GuildModel>> getGuilds();
  QCoro::Task<Unit> createGuild(QString name, QString templateKey);
  // The joined guild's id; empty when the reply names none.
  QCoro::Task<QString> joinGuild(QString inviteCode);
  QCoro::Task<QList<QJsonObject>> discoverGuilds(QString query);
  QCoro::Task<QList<QJsonObject>> getMembers(QString guildId);
  QCoro::Task<QJsonObject> getMembersPage(QString guildId, std::optional<QString> cursor);
  QCoro::Task<QList<GuildInvite>> getInvites(QString guildId);
  QCoro::Task<QList<Ban>> getBans(QString guildId);
  // The reply status; the repository decides what it means.
  QCoro::Task<int> markRead(QString guildId);
  // Throwing style, so a refused leave or delete reaches the caller.
  QCoro::Task<Unit> leaveOrDelete(QString guildId, bool deleteGuild);
  QCoro::Task<PostJsonResult> boost(QString guildId, bool boosted);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
