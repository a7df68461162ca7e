#include "features/community/guilds/data/repositories/guilds_repository_impl.h"

#include "features/community/guilds/data/datasources/guilds_remote_data_source.h"

namespace tavrune {

// Each call hands the runner a plain lambda that owns a reference to the data
// source, so a request in flight keeps it alive even when the repository is
// released. (No coroutine lambdas: their captures live in the lambda object,
// not in the coroutine frame.)

namespace {

// Mapped inside the runner: a failure while mapping fails the load.
QCoro::Task<QList<Guild>> loadGuilds(std::shared_ptr<GuildsRemoteDataSource> remote) {
  const auto models = co_await remote->getGuilds();
  QList<Guild> guilds;
  guilds.reserve(models.size());
  for (const auto& m : models) guilds.append(m.toEntity());
  co_return guilds;
}

}  // namespace

GuildsRepositoryImpl::GuildsRepositoryImpl(std::shared_ptr<GuildsRemoteDataSource> remote)
    : remote_(std::move(remote)) {}

QCoro::Task<Result<QList<Guild>>> GuildsRepositoryImpl::getGuilds() {
  return runGuarded<QList<Guild>>([remote = remote_] { return loadGuilds(remote); });
}

QCoro::Task<VoidResult> GuildsRepositoryImpl::createGuild(QString name, QString templateKey) {
  return runGuarded<Unit>([remote = remote_, name, templateKey] { return remote->createGuild(name, templateKey); });
}

QCoro::Task<Result<QString>> GuildsRepositoryImpl::joinGuild(QString inviteCode) {
  return runGuarded<QString>([remote = remote_, inviteCode] { return remote->joinGuild(inviteCode); });
}

QCoro::Task<Result<QList<QJsonObject>>> GuildsRepositoryImpl::discoverGuilds(QString query) {
  return runGuarded<QList<QJsonObject>>([remote = remote_, query] { return remote->discoverGuilds(query); });
}

QCoro::Task<Result<QList<QJsonObject>>> GuildsRepositoryImpl::getMembers(QString guildId) {
  return runGuarded<QList<QJsonObject>>([remote = remote_, guildId] { return remote->getMembers(guildId); });
}

QCoro::Task<Result<QJsonObject>> GuildsRepositoryImpl::getMembersPage(QString guildId, std::optional<QString> cursor) {
  return runGuarded<QJsonObject>(
      [remote = remote_, guildId, cursor] { return remote->getMembersPage(guildId, cursor); });
}

QCoro::Task<Result<QList<GuildInvite>>> GuildsRepositoryImpl::getInvites(QString guildId) {
  return runGuarded<QList<GuildInvite>>([remote = remote_, guildId] { return remote->getInvites(guildId); });
}

QCoro::Task<Result<QList<Ban>>> GuildsRepositoryImpl::getBans(QString guildId) {
  return runGuarded<QList<Ban>>([remote = remote_, guildId] { return remote->getBans(guildId); });
}

QCoro::Task<VoidResult> GuildsRepositoryImpl::markRead(QString guildId) {
  return runStatus([remote = remote_, guildId] { return remote->markRead(guildId); });
}

QCoro::Task<VoidResult> GuildsRepositoryImpl::leaveOrDelete(QString guildId, bool deleteGuild) {
  return runGuarded<Unit>(
      [remote = remote_, guildId, deleteGuild] { return remote->leaveOrDelete(guildId, deleteGuild); });
}

QCoro::Task<Result<PostJsonResult>> GuildsRepositoryImpl::boost(QString guildId, bool boosted) {
  return runGuarded<PostJsonResult>([remote = remote_, guildId, boosted] { return remote->boost(guildId, boosted); });
}

}  // namespace tavrune
