/*
 * Turns each administration action into a single use case call. The use case is read from the
 * container, called with the arguments packed in the order its parameters expect, and the task it
 * returns goes to a fold that reduces the outcome to a flag or an optional. The methods are not
 * coroutines themselves: they touch the container before they return, and the waiting happens in
 * the fold's own frame.
 */
#include "features/community/channels/presentation/controllers/channels_controller.h"

#include "features/community/channels/channels_providers.h"
#include "features/community/channels/presentation/controllers/result_folds.h"

namespace tavrune {

// The container is not owned. It has to be alive whenever a method is called, because useCase()
// reads through the pointer each time.
ChannelsController::ChannelsController(ProviderContainer& container, QObject* parent)
    : QObject(parent), container_(&container) {}

// The braces below reorder the arguments: the name goes before the kind, and the slowmode moves to
// the end behind the topic. Name and kind are both QString, so swapping them would still compile.
QCoro::Task<bool> ChannelsController::create(QString guildId, QString kind, QString name, QString parentId,
                                             qint64 slowmode, QString topic) {
  return foldFlag(useCase(createChannelUseCaseProvider)->call({guildId, name, kind, parentId, topic, slowmode}));
}

QCoro::Task<bool> ChannelsController::deleteChannel(QString channelId) {
  return foldFlag(useCase(deleteChannelUseCaseProvider)->call(channelId));
}

QCoro::Task<bool> ChannelsController::rename(QString channelId, QString name) {
  return foldFlag(useCase(renameChannelUseCaseProvider)->call({channelId, name}));
}

QCoro::Task<bool> ChannelsController::setTopic(QString channelId, QString topic) {
  return foldFlag(useCase(setChannelTopicUseCaseProvider)->call({channelId, topic}));
}

QCoro::Task<bool> ChannelsController::setSlowmode(QString channelId, qint64 seconds) {
  return foldFlag(useCase(setChannelSlowmodeUseCaseProvider)->call({channelId, seconds}));
}

QCoro::Task<bool> ChannelsController::setUserLimit(QString channelId, qint64 userLimit) {
  return foldFlag(useCase(setChannelUserLimitUseCaseProvider)->call({channelId, userLimit}));
}

QCoro::Task<bool> ChannelsController::setLocked(QString channelId, bool locked) {
  return foldFlag(useCase(setChannelLockedUseCaseProvider)->call({channelId, locked}));
}

// The role ids are passed on whatever `isPrivate` says, so a call that makes the channel public
// hands them over too.
QCoro::Task<bool> ChannelsController::setPrivate(QString channelId, bool isPrivate, QList<qint64> roleIds) {
  return foldFlag(useCase(setChannelPrivateUseCaseProvider)->call({channelId, isPrivate, roleIds}));
}

QCoro::Task<bool> ChannelsController::setKind(QString channelId, QString kind) {
  return foldFlag(useCase(setChannelKindUseCaseProvider)->call({channelId, kind}));
}

QCoro::Task<bool> ChannelsController::setStatus(QString channelId, QString status) {
  return foldFlag(useCase(setChannelStatusUseCaseProvider)->call({channelId, status}));
}

QCoro::Task<bool> ChannelsController::move(QString channelId, QString parentId) {
  return foldFlag(useCase(moveChannelUseCaseProvider)->call({channelId, parentId}));
}

QCoro::Task<bool> ChannelsController::reorder(QStringList orderedIds) {
  return foldFlag(useCase(reorderChannelsUseCaseProvider)->call(orderedIds));
}

// The fold takes its list type from the use case's Result, so a change of that type there stops
// this from compiling.
QCoro::Task<std::optional<QList<PermissionOverwrite>>> ChannelsController::getOverwrites(QString channelId) {
  return foldValueOrNone(useCase(getChannelOverwritesUseCaseProvider)->call(channelId));
}

// `allow` goes before `deny` all the way through. Both are qint64, so only their position tells
// them apart.
QCoro::Task<bool> ChannelsController::setOverwrite(QString channelId, QString targetType, QString targetId,
                                                   qint64 allow, qint64 deny) {
  return foldFlag(useCase(setChannelOverwriteUseCaseProvider)->call({channelId, targetType, targetId, allow, deny}));
}

// Source first, then target, as in unfollow; both are plain QString ids, so the compiler cannot
// catch a swap.
QCoro::Task<bool> ChannelsController::follow(QString sourceChannelId, QString targetChannelId) {
  return foldFlag(useCase(followChannelUseCaseProvider)->call({sourceChannelId, targetChannelId}));
}

QCoro::Task<bool> ChannelsController::unfollow(QString sourceChannelId, QString targetChannelId) {
  return foldFlag(useCase(unfollowChannelUseCaseProvider)->call({sourceChannelId, targetChannelId}));
}

QCoro::Task<std::optional<QList<ChannelFollow>>> ChannelsController::getFollows(QString channelId) {
  return foldValueOrNone(useCase(getChannelFollowsUseCaseProvider)->call(channelId));
}

QCoro::Task<bool> ChannelsController::setSpecialChannels(QString guildId, QString systemChannelId,
                                                         QString afkChannelId, qint64 afkTimeout) {
  return foldFlag(
      useCase(setSpecialChannelsUseCaseProvider)->call({guildId, systemChannelId, afkChannelId, afkTimeout}));
}

}  // namespace tavrune
