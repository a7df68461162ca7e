/*
 * Declares the HTTP side of the channels feature, which the repository calls and whose exceptions
 * it turns into results. Arguments are taken by value, so a task does not depend on the caller's
 * variables staying alive while the request runs. Writes yield Unit, which carries no data; the
 * two reads yield lists parsed from the reply.
 */
#pragma once

#include "core/error/result.h"
#include "features/community/channels/domain/entities/channel_reads.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrune {

// Enough for a shared_ptr parameter and member; the source file includes the full type.
class HttpClient;

// One REST call per channel operation. Throws ServerException for a status
// outside 200..299 and NetworkException for a transport problem.
class ChannelsRemoteDataSource final {
 public:
  explicit ChannelsRemoteDataSource(std::shared_ptr<HttpClient> client);

  QCoro::Task<Unit> create(QString guildId, QString name, QString kind, QString parentId, QString topic,
                       qint64 slowmode);
  QCoro::Task<Unit> deleteChannel(QString channelId);
  QCoro::Task<Unit> rename(QString channelId, QString name);
  QCoro::Task<Unit> setTopic(QString channelId, QString topic);
  QCoro::Task<Unit> setSlowmode(QString channelId, qint64 seconds);
  QCoro::Task<Unit> setUserLimit(QString channelId, qint64 maxUsers);
  QCoro::Task<Unit> setLocked(QString channelId, bool locked);
  QCoro::Task<Unit> setPrivate(QString channelId, bool isPrivate, QList<qint64> roleIds);
  QCoro::Task<Unit> setKind(QString channelId, QString kind);
  QCoro::Task<Unit> setStatus(QString channelId, QString status);
  QCoro::Task<Unit> move(QString channelId, QString parentId);
  QCoro::Task<Unit> reorder(QStringList orderedIds);
  QCoro::Task<QList<PermissionOverwrite>> getOverwrites(QString channelId);
  QCoro::Task<Unit> setOverwrite(QString channelId, QString targetType, QString targetId, qint64 allow,
                             qint64 deny);
  QCoro::Task<Unit> follow(QString source, QString target);
  // target is the id found in ChannelFollow::channel, and source is the channel being followed.
  QCoro::Task<Unit> unfollow(QString source, QString target);
  QCoro::Task<QList<ChannelFollow>> getFollows(QString channelId);
  QCoro::Task<Unit> setSpecialChannels(QString guildId, QString systemChannel, QString afkChannel,
                                   qint64 afkTimeout);

 private:
  // Shared, so that a request in flight can keep the client alive after this object is gone.
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
