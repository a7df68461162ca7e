/*
 * Gives each channel operation its own callable object, so a caller depends on one operation and
 * not on the whole repository. A call takes a single argument: a params struct where several
 * values are needed, or a plain QString or QStringList where one is enough. ChannelsUseCase holds
 * the shared repository, and each final class passes the values to one repository method and
 * returns its task unchanged. Nothing is checked here, so the input goes on to the repository as
 * given.
 */
#pragma once

#include "core/usecases/usecase.h"
#include "features/community/channels/domain/repositories/channels_repository.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace tavrune {

// The values are bundled because a use case's call takes one argument. Named fields also keep the
// several QString values apart, which a positional list would not.
struct CreateChannelParams {
  QString guildId;
  QString name;
  QString kind;
  QString parentId;
  QString topic;
  // Numbers and flags in these structs have defaults because a default-initialised struct would
  // otherwise hold indeterminate values; QString members start out empty by themselves.
  qint64 slowmode = 0;
};
struct RenameChannelParams {
  QString channelId;
  QString name;
};
struct SetChannelTopicParams {
  QString channelId;
  QString topic;
};
struct SetChannelStatusParams {
  QString channelId;
  QString status;
};
struct SetChannelSlowmodeParams {
  QString channelId;
  // In seconds, unlike afkTimeout below, which is in minutes.
  qint64 seconds = 0;
};
struct SetChannelUserLimitParams {
  QString channelId;
  // Goes to the server under the name maxUsers.
  qint64 userLimit = 0;
};
struct SetChannelLockedParams {
  QString channelId;
  bool locked = false;
};
struct SetChannelPrivateParams {
  QString channelId;
  bool isPrivate = false;
  // Sent whichever way isPrivate is set; leave it empty for a public channel.
  QList<qint64> roleIds;
};
struct SetChannelKindParams {
  QString channelId;
  QString kind;
};
struct MoveChannelParams {
  QString channelId;
  QString parentId;
};
struct SetChannelOverwriteParams {
  QString channelId;
  QString targetType;
  QString targetId;
  // allow and deny are whole sets, as OverwriteBits holds them. Fill both from the same edit, so
  // that a bit set in one stays clear in the other.
  qint64 allow = 0;
  qint64 deny = 0;
};
// Shared by follow and unfollow.
struct ChannelFollowParams {
  QString sourceChannelId;
  // For an unfollow this is the ChannelFollow::channel value that GetChannelFollows returned.
  QString targetChannelId;
};
struct SetSpecialChannelsParams {
  QString guildId;
  QString systemChannelId;
  QString afkChannelId;
  qint64 afkTimeout = 0;  // minutes
};

// The use cases of the channels feature; each forwards to one repository
// operation.
template <typename T, typename Params>
class ChannelsUseCase : public UseCase<T, Params> {
 public:
  // The derived classes inherit this constructor, which is why none of them declares its own. The
  // repository must not be null, since call uses it unchecked.
  explicit ChannelsUseCase(std::shared_ptr<ChannelsRepository> repository) : repository_(std::move(repository)) {}

 protected:
  // Protected so that each call can reach it. Sharing ownership keeps the repository alive as long
  // as the use case.
  std::shared_ptr<ChannelsRepository> repository_;
};

class CreateChannel final : public ChannelsUseCase<Unit, CreateChannelParams> {
 public:
  using ChannelsUseCase::ChannelsUseCase;
  QCoro::Task<VoidResult> call(CreateChannelParams p) override {
    // p ends when call returns, which may be before the request finishes. The task does not depend
    // on it, because the repository takes these values by copy. Keep the order of its signature,
    // since swapped strings would still compile.
    return repository_->create(p.guildId, p.name, p.kind, p.parentId, p.topic, p.slowmode);
  }
};

class DeleteChannel final : public ChannelsUseCase<Unit, QString> {
 public:
  using ChannelsUseCase::ChannelsUseCase;
  QCoro::Task<VoidResult> call(QString channelId) override { return repository_->deleteChannel(channelId); }
};

class RenameChannel final : public ChannelsUseCase<Unit, RenameChannelParams> {
 public:
  using ChannelsUseCase::ChannelsUseCase;
  QCoro::Task<VoidResult> call(RenameChannelParams p) override { return repository_->rename(p.channelId, p.name); }
};

class SetChannelTopic final : public ChannelsUseCase<Unit, SetChannelTopicParams> {
 public:
  using ChannelsUseCase::ChannelsUseCase;
  QCoro::Task<VoidResult> call(SetChannelTopicParams p) override { return repository_->setTopic(p.channelId, p.topic); }
};

class SetChannelSlowmode final : public ChannelsUseCase<Unit, SetChannelSlowmodeParams> {
 public:
  using ChannelsUseCase::ChannelsUseCase;
  QCoro::Task<VoidResult> call(SetChannelSlowmodeParams p) override {
    return repository_->setSlowmode(p.channelId, p.seconds);
  }
};

class SetChannelUserLimit final : public ChannelsUseCase<Unit, SetChannelUserLimitParams> {
 public:
  using ChannelsUseCase::ChannelsUseCase;
  QCoro::Task<VoidResult> call(SetChannelUserLimitParams p) override {
    return repository_->setUserLimit(p.channelId, p.userLimit);
  }
};

class SetChannelLocked final : public ChannelsUseCase<Unit, SetChannelLockedParams> {
 public:
  using ChannelsUseCase::ChannelsUseCase;
  QCoro::Task<VoidResult> call(SetChannelLockedParams p) override {
    return repository_->setLocked(p.channelId, p.locked);
  }
};

class SetChannelPrivate final : public ChannelsUseCase<Unit, SetChannelPrivateParams> {
 public:
  using ChannelsUseCase::ChannelsUseCase;
  QCoro::Task<VoidResult> call(SetChannelPrivateParams p) override {
    return repository_->setPrivate(p.channelId, p.isPrivate, p.roleIds);
  }
};

class SetChannelKind final : public ChannelsUseCase<Unit, SetChannelKindParams> {
 public:
  using ChannelsUseCase::ChannelsUseCase;
  QCoro::Task<VoidResult> call(SetChannelKindParams p) override { return repository_->setKind(p.channelId, p.kind); }
};

class SetChannelStatus final : public ChannelsUseCase<Unit, SetChannelStatusParams> {
 public:
  using ChannelsUseCase::ChannelsUseCase;
  QCoro::Task<VoidResult> call(SetChannelStatusParams p) override {
    return repository_->setStatus(p.channelId, p.status);
  }
};

class MoveChannel final : public ChannelsUseCase<Unit, MoveChannelParams> {
 public:
  using ChannelsUseCase::ChannelsUseCase;
  QCoro::Task<VoidResult> call(MoveChannelParams p) override { return repository_->move(p.channelId, p.parentId); }
};

// Takes the sequence of ids as its only argument. No guild id goes with it, so the ids alone have
// to identify the channels.
class ReorderChannels final : public ChannelsUseCase<Unit, QStringList> {
 public:
  using ChannelsUseCase::ChannelsUseCase;
  QCoro::Task<VoidResult> call(QStringList orderedIds) override { return repository_->reorder(orderedIds); }
};

// T is the list here, so call yields a Result around it and not a VoidResult. Its success value is
// what OverwriteBits::startingFrom expects before a target is edited.
class GetChannelOverwrites final : public ChannelsUseCase<QList<PermissionOverwrite>, QString> {
 public:
  using ChannelsUseCase::ChannelsUseCase;
  QCoro::Task<Result<QList<PermissionOverwrite>>> call(QString channelId) override {
    return repository_->getOverwrites(channelId);
  }
};

class SetChannelOverwrite final : public ChannelsUseCase<Unit, SetChannelOverwriteParams> {
 public:
  using ChannelsUseCase::ChannelsUseCase;
  QCoro::Task<VoidResult> call(SetChannelOverwriteParams p) override {
    return repository_->setOverwrite(p.channelId, p.targetType, p.targetId, p.allow, p.deny);
  }
};

class FollowChannel final : public ChannelsUseCase<Unit, ChannelFollowParams> {
 public:
  using ChannelsUseCase::ChannelsUseCase;
  QCoro::Task<VoidResult> call(ChannelFollowParams p) override {
    return repository_->follow(p.sourceChannelId, p.targetChannelId);
  }
};

// Shares its params type with FollowChannel, so the compiler cannot catch a mix-up of the two; the
// class that is called decides what happens.
class UnfollowChannel final : public ChannelsUseCase<Unit, ChannelFollowParams> {
 public:
  using ChannelsUseCase::ChannelsUseCase;
  QCoro::Task<VoidResult> call(ChannelFollowParams p) override {
    return repository_->unfollow(p.sourceChannelId, p.targetChannelId);
  }
};

class GetChannelFollows final : public ChannelsUseCase<QList<ChannelFollow>, QString> {
 public:
  using ChannelsUseCase::ChannelsUseCase;
  QCoro::Task<Result<QList<ChannelFollow>>> call(QString channelId) override {
    return repository_->getFollows(channelId);
  }
};

class SetSpecialChannels final : public ChannelsUseCase<Unit, SetSpecialChannelsParams> {
 public:
  using ChannelsUseCase::ChannelsUseCase;
  QCoro::Task<VoidResult> call(SetSpecialChannelsParams p) override {
    // The three settings travel as one request, so p should also carry the current values of those
    // that are not meant to change.
    return repository_->setSpecialChannels(p.guildId, p.systemChannelId, p.afkChannelId, p.afkTimeout);
  }
};

}  // namespace tavrune
