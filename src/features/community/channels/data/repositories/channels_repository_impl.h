/*
 * Declares the repository implementation that runs over the remote data source. It holds nothing
 * but a shared pointer to that source, so there is no cached channel data to keep in step and no
 * set-up call is needed after construction.
 */
#pragma once

#include "features/community/channels/domain/repositories/channels_repository.h"

#include <memory>

namespace tavrune {

// Enough for the shared_ptr below, and it keeps the data source's header out of this one.
class ChannelsRemoteDataSource;

// The provider builds this class but hands it out as ChannelsRepository, so an operation added
// here has to be added to the interface before use cases can call it.
class ChannelsRepositoryImpl final : public ChannelsRepository {
 public:
  // remote must not be null: it is not checked here and every operation calls through it.
  explicit ChannelsRepositoryImpl(std::shared_ptr<ChannelsRemoteDataSource> remote);

  QCoro::Task<VoidResult> create(QString guildId, QString name, QString kind, QString parentId, QString topic,
                                 qint64 slowmode) override;
  QCoro::Task<VoidResult> deleteChannel(QString channelId) override;
  QCoro::Task<VoidResult> rename(QString channelId, QString name) override;
  QCoro::Task<VoidResult> setTopic(QString channelId, QString topic) override;
  QCoro::Task<VoidResult> setSlowmode(QString channelId, qint64 seconds) override;
  QCoro::Task<VoidResult> setUserLimit(QString channelId, qint64 maxUsers) override;
  QCoro::Task<VoidResult> setLocked(QString channelId, bool locked) override;
  QCoro::Task<VoidResult> setPrivate(QString channelId, bool isPrivate, QList<qint64> roleIds) override;
  QCoro::Task<VoidResult> setKind(QString channelId, QString kind) override;
  QCoro::Task<VoidResult> setStatus(QString channelId, QString status) override;
  QCoro::Task<VoidResult> move(QString channelId, QString parentId) override;
  QCoro::Task<VoidResult> reorder(QStringList orderedIds) override;
  QCoro::Task<Result<QList<PermissionOverwrite>>> getOverwrites(QString channelId) override;
  QCoro::Task<VoidResult> setOverwrite(QString channelId, QString targetType, QString targetId, qint64 allow,
                                       qint64 deny) override;
  QCoro::Task<VoidResult> follow(QString source, QString target) override;
  QCoro::Task<VoidResult> unfollow(QString source, QString target) override;
  QCoro::Task<Result<QList<ChannelFollow>>> getFollows(QString channelId) override;
  QCoro::Task<VoidResult> setSpecialChannels(QString guildId, QString systemChannel, QString afkChannel,
                                             qint64 afkTimeout) override;

 private:
  // Copied into each request's lambda, which keeps the data source alive as long as a lambda still
  // holds it.
  std::shared_ptr<ChannelsRemoteDataSource> remote_;
};

}  // namespace tavrune
