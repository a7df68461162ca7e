#include "features/community/channels/data/datasources/channels_remote_data_source.h"

#include "core/network/http_client.h"
#include "core/network/post_or_throw.h"
#include "core/network/query_encoding.h"
#include "features/community/channels/data/datasources/guild_admin_requests.h"

#include <QJsonArray>

namespace tavrune {

ChannelsRemoteDataSourceImpl::ChannelsRemoteDataSourceImpl(std::shared_ptr<HttpClient> client)
    : client_(std::move(client)) {}

QCoro::Task<Unit> ChannelsRemoteDataSourceImpl::create(QString guildId, QString name, QString kind, QString parentId,
                                                   QString topic, qint64 slowmode) {
  return postOrThrow(client_, QStringLiteral("/channels/create"),
                     {{"guildId", guildId},
                      {"name", name},
                      {"kind", kind},
                      {"parentId", parentId},
                      {"topic", topic},
                      {"slowmode", slowmode}});
}

QCoro::Task<Unit> ChannelsRemoteDataSourceImpl::deleteChannel(QString channelId) {
  return postOrThrow(client_, QStringLiteral("/channels/delete"), {{"channelId", channelId}});
}

QCoro::Task<Unit> ChannelsRemoteDataSourceImpl::rename(QString channelId, QString name) {
  return postOrThrow(client_, QStringLiteral("/channels/rename"), {{"channelId", channelId}, {"name", name}});
}

QCoro::Task<Unit> ChannelsRemoteDataSourceImpl::setTopic(QString channelId, QString topic) {
  return postOrThrow(client_, QStringLiteral("/channels/topic"), {{"channelId", channelId}, {"topic", topic}});
}

QCoro::Task<Unit> ChannelsRemoteDataSourceImpl::setSlowmode(QString channelId, qint64 seconds) {
  return postOrThrow(client_, QStringLiteral("/channels/slowmode"), {{"channelId", channelId}, {"slowmode", seconds}});
}

QCoro::Task<Unit> ChannelsRemoteDataSourceImpl::setUserLimit(QString channelId, qint64 maxUsers) {
  return postOrThrow(client_, QStringLiteral("/channels/limit"), {{"channelId", channelId}, {"maxUsers", maxUsers}});
}

QCoro::Task<Unit> ChannelsRemoteDataSourceImpl::setLocked(QString channelId, bool locked) {
  return postOrThrow(client_, QStringLiteral("/channels/lock"), {{"channelId", channelId}, {"locked", locked}});
}

QCoro::Task<Unit> ChannelsRemoteDataSourceImpl::setPrivate(QString channelId, bool isPrivate, QList<qint64> roleIds) {
  // Always sent, empty when the channel goes public again.
  QJsonArray ids;
  for (const qint64 id : roleIds) ids.append(id);
  return postOrThrow(client_, QStringLiteral("/channels/private"),
                     {{"channelId", channelId}, {"private", isPrivate}, {"roleIds", ids}});
}

QCoro::Task<Unit> ChannelsRemoteDataSourceImpl::setKind(QString channelId, QString kind) {
  return postOrThrow(client_, QStringLiteral("/channels/kind"), {{"channel", channelId}, {"kind", kind}});
}

QCoro::Task<Unit> ChannelsRemoteDataSourceImpl::setStatus(QString channelId, QString status) {
  return postOrThrow(client_, QStringLiteral("/channels/status"), {{"channel", channelId}, {"status", status}});
}

QCoro::Task<Unit> ChannelsRemoteDataSourceImpl::move(QString channelId, QString parentId) {
  return postOrThrow(client_, QStringLiteral("/channels/move"), {{"channelId", channelId}, {"parentId", parentId}});
}

QCoro::Task<Unit> ChannelsRemoteDataSourceImpl::reorder(QStringList orderedIds) {
  return postOrThrow(client_, QStringLiteral("/channels/reorder"),
                     {{"orderedIds", QJsonArray::fromStringList(orderedIds)}});
}

QCoro::Task<QList<PermissionOverwrite>> ChannelsRemoteDataSourceImpl::getOverwrites(QString channelId) {
  return getRecords<PermissionOverwrite>(client_, QStringLiteral("/channels/overwrites"), QStringLiteral("overwrites"),
                                         encodedQuery({{QStringLiteral("channel"), channelId}}));
}

QCoro::Task<Unit> ChannelsRemoteDataSourceImpl::setOverwrite(QString channelId, QString targetType, QString targetId,
                                                         qint64 allow, qint64 deny) {
  return postOrThrow(
      client_, QStringLiteral("/channels/overwrites"),
      {{"channel", channelId}, {"targetType", targetType}, {"targetId", targetId}, {"allow", allow}, {"deny", deny}});
}

QCoro::Task<Unit> ChannelsRemoteDataSourceImpl::follow(QString source, QString target) {
  return postOrThrow(client_, QStringLiteral("/channels/follow"), {{"source", source}, {"target", target}});
}

QCoro::Task<Unit> ChannelsRemoteDataSourceImpl::unfollow(QString source, QString target) {
  return postOrThrow(client_, QStringLiteral("/channels/unfollow"), {{"source", source}, {"target", target}});
}

QCoro::Task<QList<ChannelFollow>> ChannelsRemoteDataSourceImpl::getFollows(QString channelId) {
  return getRecords<ChannelFollow>(client_, QStringLiteral("/channels/follows"), QStringLiteral("follows"),
                                   encodedQuery({{QStringLiteral("channel"), channelId}}));
}

QCoro::Task<Unit> ChannelsRemoteDataSourceImpl::setSpecialChannels(QString guildId, QString systemChannel,
                                                               QString afkChannel, qint64 afkTimeout) {
  return postOrThrow(
      client_, QStringLiteral("/guilds/channels/special"),
      {{"guildId", guildId}, {"systemChannel", systemChannel}, {"afkChannel", afkChannel}, {"afkTimeout", afkTimeout}});
}

}  // namespace tavrune
