#pragma once

#include "core/di/provider_container.h"
#include "features/community/channels/domain/entities/channel_reads.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrune {

// Changes the channels of a guild for the administration screens. Holds no
// state; writes answer true or false and reads the list or none, and nothing
// throws for a failed request.
class ChannelsController : public QObject {
  Q_OBJECT
 public:
  explicit ChannelsController(ProviderContainer& container, QObject* parent = nullptr);

  QCoro::Task<bool> create(QString guildId, QString kind, QString name, QString parentId = {}, qint64 slowmode = 0,
                           QString topic = {});
  QCoro::Task<bool> deleteChannel(QString channelId);
  QCoro::Task<bool> rename(QString channelId, QString name);
  QCoro::Task<bool> setTopic(QString channelId, QString topic);
  QCoro::Task<bool> setSlowmode(QString channelId, qint64 seconds);
  QCoro::Task<bool> setUserLimit(QString channelId, qint64 userLimit);
  QCoro::Task<bool> setLocked(QString channelId, bool locked);
  QCoro::Task<bool> setPrivate(QString channelId, bool isPrivate, QList<qint64> roleIds);
  QCoro::Task<bool> setKind(QString channelId, QString kind);
  QCoro::Task<bool> setStatus(QString channelId, QString status);
  QCoro::Task<bool> move(QString channelId, QString parentId);
  QCoro::Task<bool> reorder(QStringList orderedIds);
  QCoro::Task<std::optional<QList<PermissionOverwrite>>> getOverwrites(QString channelId);
  QCoro::Task<bool> setOverwrite(QString channelId, QString targetType, QString targetId, qint64 allow, qint64 deny);
  QCoro::Task<bool> follow(QString sourceChannelId, QString targetChannelId);
  QCoro::Task<bool> unfollow(QString sourceChannelId, QString targetChannelId);
  QCoro::Task<std::optional<QList<ChannelFollow>>> getFollows(QString channelId);
  QCoro::Task<bool> setSpecialChannels(QString guildId, QString systemChannelId, QString afkChannelId,
                                       qint64 afkTimeout);

 private:
  // Read at every call, so the container's current wiring applies.
  template <typename U>
  std::shared_ptr<U> useCase(const Provider<U>& provider) const {
    return container_->read(provider);
  }

  QPointer<ProviderContainer> container_;
};

}  // namespace tavrune
