/*
 * Sets the boundary between the guild use cases and the code that obtains guild data. The use
 * cases hold it through GuildsUseCaseBase and hand its tasks straight back, and GuildsController
 * then turns failures into exceptions or state. Arguments are taken by value so that a coroutine
 * behind this interface owns its copies while it is suspended.
 */
#pragma once

#include "core/error/result.h"
#include "core/network/read_list.h"
#include "features/community/guilds/data/models/ban.h"
#include "features/community/guilds/data/models/guild_invite.h"
#include "features/community/guilds/domain/entities/guild.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrune {

// The guild operations as failure-or-value results; nothing here throws for
// a failed request.
class GuildsRepository {
 public:
  virtual ~GuildsRepository() = default;

  virtual QCoro::Task<Result<QList<Guild>>> getGuilds() = 0;
  virtual QCoro::Task<VoidResult> createGuild(QString name, QString templateKey) = 0;
  virtual QCoro::Task<Result<QString>> joinGuild(QString inviteCode) = 0;
  virtual QCoro::Task<Result<QList<QJsonObject>>> discoverGuilds(QString query) = 0;
  virtual QCoro::Task<Result<QList<QJsonObject>>> getMembers(QString guildId) = 0;
  // Gives the whole page as one object, unlike getMembers(), which gives a list.
  virtual QCoro::Task<Result<QJsonObject>> getMembersPage(QString guildId, std::optional<QString> cursor) = 0;
  virtual QCoro::Task<Result<QList<GuildInvite>>> getInvites(QString guildId) = 0;
  virtual QCoro::Task<Result<QList<Ban>>> getBans(QString guildId) = 0;
  virtual QCoro::Task<VoidResult> markRead(QString guildId) = 0;
  virtual QCoro::Task<VoidResult> leaveOrDelete(QString guildId, bool deleteGuild) = 0;
  virtual QCoro::Task<Result<PostJsonResult>> boost(QString guildId, bool boosted) = 0;
};

}  // namespace tavrune
