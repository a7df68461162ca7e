#include "features/admin/guild_assets/data/datasources/guild_assets_remote_data_source.h"

#include "core/network/http_client.h"
#include "core/network/post_or_throw.h"
#include "core/network/query_encoding.h"
#include "features/community/channels/data/datasources/guild_admin_requests.h"

namespace tavrune {

namespace {
QUrlQuery assetGuildQuery(const QString& guildId) { return encodedQuery({{QStringLiteral("guild"), guildId}}); }
QJsonObject createBody(const QString& guildId, const QString& name, const QString& url) {
  return {{"guild", guildId}, {"name", name}, {"url", url}};
}
}  // namespace

GuildAssetsRemoteDataSource::GuildAssetsRemoteDataSource(std::shared_ptr<HttpClient> client)
    : client_(std::move(client)) {}

QCoro::Task<QList<Emoji>> GuildAssetsRemoteDataSource::getEmojis(QString guildId) {
  return getRecords<Emoji>(client_, QStringLiteral("/guilds/emojis"), QStringLiteral("emojis"), assetGuildQuery(guildId));
}

QCoro::Task<QList<Sticker>> GuildAssetsRemoteDataSource::getStickers(QString guildId) {
  return getRecords<Sticker>(client_, QStringLiteral("/guilds/stickers"), QStringLiteral("stickers"),
                             assetGuildQuery(guildId));
}

QCoro::Task<QList<Sound>> GuildAssetsRemoteDataSource::getSounds(QString guildId) {
  return getRecords<Sound>(client_, QStringLiteral("/guilds/soundboard"), QStringLiteral("sounds"),
                           assetGuildQuery(guildId));
}

QCoro::Task<Unit> GuildAssetsRemoteDataSource::createEmoji(QString guildId, QString name, QString url) {
  return postOrThrow(client_, QStringLiteral("/guilds/emojis/create"), createBody(guildId, name, url));
}

QCoro::Task<Unit> GuildAssetsRemoteDataSource::createSticker(QString guildId, QString name, QString url) {
  return postOrThrow(client_, QStringLiteral("/guilds/stickers/create"), createBody(guildId, name, url));
}

QCoro::Task<Unit> GuildAssetsRemoteDataSource::createSound(QString guildId, QString name, QString url) {
  return postOrThrow(client_, QStringLiteral("/guilds/soundboard/create"), createBody(guildId, name, url));
}

QCoro::Task<Unit> GuildAssetsRemoteDataSource::deleteEmoji(qint64 emojiId) {
  return postOrThrow(client_, QStringLiteral("/guilds/emojis/delete"), {{"id", emojiId}});
}

QCoro::Task<Unit> GuildAssetsRemoteDataSource::deleteSticker(QString stickerId) {
  return postOrThrow(client_, QStringLiteral("/guilds/stickers/delete"), {{"id", stickerId}});
}

QCoro::Task<Unit> GuildAssetsRemoteDataSource::deleteSound(QString soundId) {
  return postOrThrow(client_, QStringLiteral("/guilds/soundboard/delete"), {{"id", soundId}});
}

}  // namespace tavrune
