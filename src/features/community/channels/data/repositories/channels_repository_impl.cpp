/*
 * Adapts the throwing data source to the result-returning repository interface. Each method wraps
 * one data source call in a lambda and gives it to runGuarded, so a failed request reaches the
 * caller as a value instead of an exception. The type argument is the success value: Unit for
 * writes, a list for reads. The lambdas are plain functions that return the data source's task,
 * and they add no checks, retries or caching.
 */
#include "features/community/channels/data/repositories/channels_repository_impl.h"

#include "features/community/channels/data/datasources/channels_remote_data_source.h"

namespace tavrune {

// Each call captures the data source by value, so the repository may be
// released while a request is in flight.

ChannelsRepositoryImpl::ChannelsRepositoryImpl(std::shared_ptr<ChannelsRemoteDataSource> remote)
    : remote_(std::move(remote)) {}

QCoro::Task<VoidResult> ChannelsRepositoryImpl::create(QString guildId, QString name, QString kind, QString parentId,
                                                       QString topic, qint64 slowmode) {
  // The arguments are captured by copy because this method can return before the request is done,
  // and its parameters are gone by then. Copying is cheap: QString shares its buffer until one
  // copy is written to.
  return runGuarded<Unit>([remote = remote_, guildId, name, kind, parentId, topic, slowmode] {
    // Five of the six arguments are QString, so two swapped ones would still compile. Keep the
    // order in step with the data source's signature.
    return remote->create(guildId, name, kind, parentId, topic, slowmode);
  });
}

QCoro::Task<VoidResult> ChannelsRepositoryImpl::deleteChannel(QString channelId) {
  return runGuarded<Unit>([remote = remote_, channelId] { return remote->deleteChannel(channelId); });
}

QCoro::Task<VoidResult> ChannelsRepositoryImpl::rename(QString channelId, QString name) {
  return runGuarded<Unit>([remote = remote_, channelId, name] { return remote->rename(channelId, name); });
}

QCoro::Task<VoidResult> ChannelsRepositoryImpl::setTopic(QString channelId, QString topic) {
  return runGuarded<Unit>([remote = remote_, channelId, topic] { return remote->setTopic(channelId, topic); });
}

QCoro::Task<VoidResult> ChannelsRepositoryImpl::setSlowmode(QString channelId, qint64 seconds) {
  return runGuarded<Unit>([remote = remote_, channelId, seconds] { return remote->setSlowmode(channelId, seconds); });
}

QCoro::Task<VoidResult> ChannelsRepositoryImpl::setUserLimit(QString channelId, qint64 maxUsers) {
  return runGuarded<Unit>([remote = remote_, channelId, maxUsers] { return remote->setUserLimit(channelId, maxUsers); });
}

QCoro::Task<VoidResult> ChannelsRepositoryImpl::setLocked(QString channelId, bool locked) {
  return runGuarded<Unit>([remote = remote_, channelId, locked] { return remote->setLocked(channelId, locked); });
}

QCoro::Task<VoidResult> ChannelsRepositoryImpl::setPrivate(QString channelId, bool isPrivate, QList<qint64> roleIds) {
  // The role list is captured by copy too, so changes the caller makes to its own list afterwards
  // do not reach the request.
  return runGuarded<Unit>([remote = remote_, channelId, isPrivate, roleIds] {
    return remote->setPrivate(channelId, isPrivate, roleIds);
  });
}

QCoro::Task<VoidResult> ChannelsRepositoryImpl::setKind(QString channelId, QString kind) {
  return runGuarded<Unit>([remote = remote_, channelId, kind] { return remote->setKind(channelId, kind); });
}

QCoro::Task<VoidResult> ChannelsRepositoryImpl::setStatus(QString channelId, QString status) {
  return runGuarded<Unit>([remote = remote_, channelId, status] { return remote->setStatus(channelId, status); });
}

QCoro::Task<VoidResult> ChannelsRepositoryImpl::move(QString channelId, QString parentId) {
  return runGuarded<Unit>([remote = remote_, channelId, parentId] { return remote->move(channelId, parentId); });
}

QCoro::Task<VoidResult> ChannelsRepositoryImpl::reorder(QStringList orderedIds) {
  return runGuarded<Unit>([remote = remote_, orderedIds] { return remote->reorder(orderedIds); });
}

QCoro::Task<Result<QList<PermissionOverwrite>>> ChannelsRepositoryImpl::getOverwrites(QString channelId) {
  // The type argument has to match what the data source's task yields, here the parsed list. An
  // entry that cannot be parsed throws inside the guarded call, just as a failed request does.
  return runGuarded<QList<PermissionOverwrite>>(
      [remote = remote_, channelId] { return remote->getOverwrites(channelId); });
}

QCoro::Task<VoidResult> ChannelsRepositoryImpl::setOverwrite(QString channelId, QString targetType, QString targetId,
                                                             qint64 allow, qint64 deny) {
  return runGuarded<Unit>([remote = remote_, channelId, targetType, targetId, allow, deny] {
    // allow and deny are both qint64, so swapping them would compile and invert the permission.
    return remote->setOverwrite(channelId, targetType, targetId, allow, deny);
  });
}

QCoro::Task<VoidResult> ChannelsRepositoryImpl::follow(QString source, QString target) {
  // Both ids are strings, so the order source, then target, has to be kept by hand, here and in
  // unfollow.
  return runGuarded<Unit>([remote = remote_, source, target] { return remote->follow(source, target); });
}

QCoro::Task<VoidResult> ChannelsRepositoryImpl::unfollow(QString source, QString target) {
  return runGuarded<Unit>([remote = remote_, source, target] { return remote->unfollow(source, target); });
}

QCoro::Task<Result<QList<ChannelFollow>>> ChannelsRepositoryImpl::getFollows(QString channelId) {
  return runGuarded<QList<ChannelFollow>>([remote = remote_, channelId] { return remote->getFollows(channelId); });
}

QCoro::Task<VoidResult> ChannelsRepositoryImpl::setSpecialChannels(QString guildId, QString systemChannel,
                                                                   QString afkChannel, qint64 afkTimeout) {
  return runGuarded<Unit>([remote = remote_, guildId, systemChannel, afkChannel, afkTimeout] {
    // systemChannel comes before afkChannel at every layer; the compiler cannot tell the two
    // apart.
    return remote->setSpecialChannels(guildId, systemChannel, afkChannel, afkTimeout);
  });
}

}  // namespace tavrune
