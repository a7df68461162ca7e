/*
 * Turns each channel operation into one HTTP request and hands back its task. Writes go through
 * postOrThrow with a JSON body; the two reads go through getRecords, which converts each reply
 * item with the record's fromJson. No method awaits anything itself: it builds the path and the
 * arguments and returns the helper's task. The shared client is passed along on every call and no
 * other state is kept.
 */
#include "features/community/channels/data/datasources/channels_remote_data_source.h"

#include "core/network/http_client.h"
#include "core/network/post_or_throw.h"
#include "core/network/query_encoding.h"
#include "features/community/channels/data/datasources/guild_admin_requests.h"

#include <QJsonArray>

namespace tavrune {

ChannelsRemoteDataSource::ChannelsRemoteDataSource(std::shared_ptr<HttpClient> client)
    : client_(std::move(client)) {}

QCoro::Task<Unit> ChannelsRemoteDataSource::create(QString guildId, QString name, QString kind, QString parentId,
                                                   QString topic, qint64 slowmode) {
  // All six fields are sent every time: an empty parentId or topic goes out as an empty string and
  // is not left out.
  return postOrThrow(client_, QStringLiteral("/channels/create"),
                     {{"guildId", guildId},
                      {"name", name},
                      {"kind", kind},
                      {"parentId", parentId},
                      {"topic", topic},
                      {"slowmode", slowmode}});
}

QCoro::Task<Unit> ChannelsRemoteDataSource::deleteChannel(QString channelId) {
  return postOrThrow(client_, QStringLiteral("/channels/delete"), {{"channelId", channelId}});
}

QCoro::Task<Unit> ChannelsRemoteDataSource::rename(QString channelId, QString name) {
  return postOrThrow(client_, QStringLiteral("/channels/rename"), {{"channelId", channelId}, {"name", name}});
}

QCoro::Task<Unit> ChannelsRemoteDataSource::setTopic(QString channelId, QString topic) {
  return postOrThrow(client_, QStringLiteral("/channels/topic"), {{"channelId", channelId}, {"topic", topic}});
}

QCoro::Task<Unit> ChannelsRemoteDataSource::setSlowmode(QString channelId, qint64 seconds) {
  return postOrThrow(client_, QStringLiteral("/channels/slowmode"), {{"channelId", channelId}, {"slowmode", seconds}});
}

QCoro::Task<Unit> ChannelsRemoteDataSource::setUserLimit(QString channelId, qint64 maxUsers) {
  return postOrThrow(client_, QStringLiteral("/channels/limit"), {{"channelId", channelId}, {"maxUsers", maxUsers}});
}

QCoro::Task<Unit> ChannelsRemoteDataSource::setLocked(QString channelId, bool locked) {
  return postOrThrow(client_, QStringLiteral("/channels/lock"), {{"channelId", channelId}, {"locked", locked}});
}

QCoro::Task<Unit> ChannelsRemoteDataSource::setPrivate(QString channelId, bool isPrivate, QList<qint64> roleIds) {
  // Always sent, empty when the channel goes public again.
  QJsonArray ids;
  // QJsonArray has no direct conversion from a list of integers, so the ids are added one by one.
  // They go out as JSON numbers: roles 3 and 7 become [3,7].
  for (const qint64 id : roleIds) ids.append(id);
  return postOrThrow(client_, QStringLiteral("/channels/private"),
                     {{"channelId", channelId}, {"private", isPrivate}, {"roleIds", ids}});
}

QCoro::Task<Unit> ChannelsRemoteDataSource::setKind(QString channelId, QString kind) {
  // This request names the id "channel", as do the status, overwrite and follow-list requests,
  // while rename, topic and others use "channelId". Check the key before copying a call.
  return postOrThrow(client_, QStringLiteral("/channels/kind"), {{"channel", channelId}, {"kind", kind}});
}

QCoro::Task<Unit> ChannelsRemoteDataSource::setStatus(QString channelId, QString status) {
  return postOrThrow(client_, QStringLiteral("/channels/status"), {{"channel", channelId}, {"status", status}});
}

QCoro::Task<Unit> ChannelsRemoteDataSource::move(QString channelId, QString parentId) {
  return postOrThrow(client_, QStringLiteral("/channels/move"), {{"channelId", channelId}, {"parentId", parentId}});
}

QCoro::Task<Unit> ChannelsRemoteDataSource::reorder(QStringList orderedIds) {
  // The ids go out as JSON strings in list order, so 7 followed by 3 is sent as ["7","3"]. That
  // sequence is the whole content of the request.
  return postOrThrow(client_, QStringLiteral("/channels/reorder"),
                     {{"orderedIds", QJsonArray::fromStringList(orderedIds)}});
}

QCoro::Task<QList<PermissionOverwrite>> ChannelsRemoteDataSource::getOverwrites(QString channelId) {
  // Reads the array under "overwrites" in the reply. A single entry whose "allow" or "deny" is
  // neither a number nor null nor missing fails the whole read, because fromJson throws.
  return getRecords<PermissionOverwrite>(client_, QStringLiteral("/channels/overwrites"), QStringLiteral("overwrites"),
                                         encodedQuery({{QStringLiteral("channel"), channelId}}));
}

QCoro::Task<Unit> ChannelsRemoteDataSource::setOverwrite(QString channelId, QString targetType, QString targetId,
                                                         qint64 allow, qint64 deny) {
  // Same path as getOverwrites, but here it is posted to. Both bit sets are sent in full, not as a
  // difference from what was read.
  return postOrThrow(
      client_, QStringLiteral("/channels/overwrites"),
      {{"channel", channelId}, {"targetType", targetType}, {"targetId", targetId}, {"allow", allow}, {"deny", deny}});
}

QCoro::Task<Unit> ChannelsRemoteDataSource::follow(QString source, QString target) {
  return postOrThrow(client_, QStringLiteral("/channels/follow"), {{"source", source}, {"target", target}});
}

QCoro::Task<Unit> ChannelsRemoteDataSource::unfollow(QString source, QString target) {
  return postOrThrow(client_, QStringLiteral("/channels/unfollow"), {{"source", source}, {"target", target}});
}

QCoro::Task<QList<ChannelFollow>> ChannelsRemoteDataSource::getFollows(QString channelId) {
  return getRecords<ChannelFollow>(client_, QStringLiteral("/channels/follows"), QStringLiteral("follows"),
                                   encodedQuery({{QStringLiteral("channel"), channelId}}));
}

QCoro::Task<Unit> ChannelsRemoteDataSource::setSpecialChannels(QString guildId, QString systemChannel,
                                                               QString afkChannel, qint64 afkTimeout) {
  // The path sits under /guilds because the request is keyed by guild. The three settings go out
  // together, so a caller changing one has to pass the other two as well.
  return postOrThrow(
      client_, QStringLiteral("/guilds/channels/special"),
      {{"guildId", guildId}, {"systemChannel", systemChannel}, {"afkChannel", afkChannel}, {"afkTimeout", afkTimeout}});
}

}  // namespace tavrune
