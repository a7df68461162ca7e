/*
 * Declares the GuildsRepository that works through a GuildsRemoteDataSource. Callers see just the
 * interface: guildsRepositoryProvider builds this class from the data source's provider and hands
 * it out as a GuildsRepository. The data source is only forward-declared, so including this header
 * does not pull in its definition.
 */
#pragma once

#include "features/community/guilds/domain/repositories/guilds_repository.h"

#include <memory>

namespace tavrune {

class GuildsRemoteDataSource;

class GuildsRepositoryImpl : public GuildsRepository {
 public:
  explicit GuildsRepositoryImpl(std::shared_ptr<GuildsRemoteDataSource> remote);

  QCoro::Task<Result<QList<Guild>>> getGuilds() override;
  QCoro::Task<VoidResult> createGuild(QString name, QString templateKey) override;
  QCoro::Task<Result<QString>> joinGuild(QString inviteCode) override;
  QCoro::Task<Result<QList<QJsonObject>>> discoverGuilds(QString query) override;
  QCoro::Task<Result<QList<QJsonObject>>> getMembers(QString guildId) override;
  QCoro::Task<Result<QJsonObject>> getMembersPage(QString guildId, std::optional<QString> cursor) override;
  QCoro::Task<Result<QList<GuildInvite>>> getInvites(QString guildId) override;
  QCoro::Task<Result<QList<Ban>>> getBans(QString guildId) override;
  QCoro::Task<VoidResult> markRead(QString guildId) override;
  QCoro::Task<VoidResult> leaveOrDelete(QString guildId, bool deleteGuild) override;
  QCoro::Task<Result<PostJsonResult>> boost(QString guildId, bool boosted) override;

 private:
  // Shared ownership keeps the data source alive as long as this repository, whoever else lets go
  // of it.
  std::shared_ptr<GuildsRemoteDataSource> remote_;
};

}  // namespace tavrune
