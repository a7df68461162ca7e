/*
 * Sets the boundary between the use cases and the data layer: use cases call this interface, and
 * the implementation decides how a request is made. Operations that change something yield
 * VoidResult, a success or failure with no data, and the two reads yield a Result holding a list.
 * A caller has to look at the result, since no exception will point out a failed request.
 */
#pragma once

#include "core/error/result.h"
#include "features/community/channels/domain/entities/channel_reads.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace tavrune {

// The channel operations as failure-or-value results; never throws for a
// failed request.
class ChannelsRepository {
 public:
  // Lets an implementation be destroyed through a pointer to this interface.
  virtual ~ChannelsRepository() = default;

  virtual QCoro::Task<VoidResult> create(QString guildId, QString name, QString kind, QString parentId, QString topic,
                                         qint64 slowmode) = 0;
  virtual QCoro::Task<VoidResult> deleteChannel(QString channelId) = 0;
  virtual QCoro::Task<VoidResult> rename(QString channelId, QString name) = 0;
  virtual QCoro::Task<VoidResult> setTopic(QString channelId, QString topic) = 0;
  virtual QCoro::Task<VoidResult> setSlowmode(QString channelId, qint64 seconds) = 0;
  virtual QCoro::Task<VoidResult> setUserLimit(QString channelId, qint64 maxUsers) = 0;
  virtual QCoro::Task<VoidResult> setLocked(QString channelId, bool locked) = 0;
  virtual QCoro::Task<VoidResult> setPrivate(QString channelId, bool isPrivate, QList<qint64> roleIds) = 0;
  virtual QCoro::Task<VoidResult> setKind(QString channelId, QString kind) = 0;
  virtual QCoro::Task<VoidResult> setStatus(QString channelId, QString status) = 0;
  virtual QCoro::Task<VoidResult> move(QString channelId, QString parentId) = 0;
  // The position in the list carries the new order, so the ids must not be sorted on the way.
  virtual QCoro::Task<VoidResult> reorder(QStringList orderedIds) = 0;
  virtual QCoro::Task<Result<QList<PermissionOverwrite>>> getOverwrites(QString channelId) = 0;
  // targetType and targetId pair up as in PermissionOverwrite: "everyone" with an empty id, "role"
  // with a decimal id, or "member" with a user name.
  virtual QCoro::Task<VoidResult> setOverwrite(QString channelId, QString targetType, QString targetId, qint64 allow,
                                               qint64 deny) = 0;
  virtual QCoro::Task<VoidResult> follow(QString source, QString target) = 0;
  virtual QCoro::Task<VoidResult> unfollow(QString source, QString target) = 0;
  virtual QCoro::Task<Result<QList<ChannelFollow>>> getFollows(QString channelId) = 0;
  virtual QCoro::Task<VoidResult> setSpecialChannels(QString guildId, QString systemChannel, QString afkChannel,
                                                     qint64 afkTimeout) = 0;
};

}  // namespace tavrune
