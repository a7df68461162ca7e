#pragma once

#include "core/error/result.h"
#include "features/community/channels/domain/entities/channel_reads.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

class HttpClient;

// One REST call per channel operation. Throws ServerException for a status
// outside 200..299 and NetworkException for a transport problem.
class ChannelsRemoteDataSource {
 public:
  virtual ~ChannelsRemoteDataSource() = default;

  virtual QCoro::Task<Unit> create(QString guildId, QString name, QString kind, QString parentId, QString topic,
                               qint64 slowmode) = 0;
  virtual QCoro::Task<Unit> deleteChannel(QString channelId) = 0;
  virtual QCoro::Task<Unit> rename(QString channelId, QString name) = 0;
  virtual QCoro::Task<Unit> setTopic(QString channelId, QString topic) = 0;
  virtual QCoro::Task<Unit> setSlowmode(QString channelId, qint64 seconds) = 0;
  virtual QCoro::Task<Unit> setUserLimit(QString channelId, qint64 maxUsers) = 0;
  virtual QCoro::Task<Unit> setLocked(QString channelId, bool locked) = 0;
  virtual QCoro::Task<Unit> setPrivate(QString channelId, bool isPrivate, QList<qint64> roleIds) = 0;
  virtual QCoro::Task<Unit> setKind(QString channelId, QString kind) = 0;
  virtual QCoro::Task<Unit> setStatus(QString channelId, QString status) = 0;
  virtual QCoro::Task<Unit> move(QString channelId, QString parentId) = 0;
  virtual QCoro::Task<Unit> reorder(QStringList orderedIds) = 0;
  virtual QCoro::Task<QList<PermissionOverwrite>> getOverwrites(QString channelId) = 0;
  virtual QCoro::Task<Unit> setOverwrite(QString channelId, QString targetType, QString targetId, qint64 allow,
                                     qint64 deny) = 0;
  virtual QCoro::Task<Unit> follow(QString source, QString target) = 0;
  virtual QCoro::Task<Unit> unfollow(QString source, QString target) = 0;
  virtual QCoro::Task<QList<ChannelFollow>> getFollows(QString channelId) = 0;
  virtual QCoro::Task<Unit> setSpecialChannels(QString guildId, QString systemChannel, QString afkChannel,
                                           qint64 afkTimeout) = 0;
};

class ChannelsRemoteDataSourceImpl final : public ChannelsRemoteDataSource {
 public:
  explicit ChannelsRemoteDataSourceImpl(std::shared_ptr<HttpClient> client);

  QCoro::Task<Unit> create(QString guildId, QString name, QString kind, QString parentId, QString topic,
                       qint64 slowmode) override;
  QCoro::Task<Unit> deleteChannel(QString channelId) override;
  QCoro::Task<Unit> rename(QString channelId, QString name) override;
  QCoro::Task<Unit> setTopic(QString channelId, QString topic) override;
  QCoro::Task<Unit> setSlowmode(QString channelId, qint64 seconds) override;
  QCoro::Task<Unit> setUserLimit(QString channelId, qint64 maxUsers) override;
  QCoro::Task<Unit> setLocked(QString channelId, bool locked) override;
  QCoro::Task<Unit> setPrivate(QString channelId, bool isPrivate, QList<qint64> roleIds) override;
  QCoro::Task<Unit> setKind(QString channelId, QString kind) override;
  QCoro::Task<Unit> setStatus(QString channelId, QString status) override;
  QCoro::Task<Unit> move(QString channelId, QString parentId) override;
  QCoro::Task<Unit> reorder(QStringList orderedIds) override;
  QCoro::Task<QList<PermissionOverwrite>> getOverwrites(QString channelId) override;
  QCoro::Task<Unit> setOverwrite(QString channelId, QString targetType, QString targetId, qint64 allow,
                             qint64 deny) override;
  QCoro::Task<Unit> follow(QString source, QString target) override;
  QCoro::Task<Unit> unfollow(QString source, QString target) override;
  QCoro::Task<QList<ChannelFollow>> getFollows(QString channelId) override;
  QCoro::Task<Unit> setSpecialChannels(QString guildId, QString systemChannel, QString afkChannel,
                                   qint64 afkTimeout) override;

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
