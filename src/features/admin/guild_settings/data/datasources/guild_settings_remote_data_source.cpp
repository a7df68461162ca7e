#include "features/admin/guild_settings/data/datasources/guild_settings_remote_data_source.h"

#include "core/network/http_client.h"
#include "core/network/post_or_throw.h"

#include <QJsonObject>

namespace tavrune {

GuildSettingsRemoteDataSource::GuildSettingsRemoteDataSource(std::shared_ptr<HttpClient> client)
    : client_(std::move(client)) {}

QCoro::Task<Unit> GuildSettingsRemoteDataSource::rename(QString guildId, QString name) {
  return postOrThrow(client_, QStringLiteral("/guilds/rename"), {{"guildId", guildId}, {"name", name}});
}

QCoro::Task<Unit> GuildSettingsRemoteDataSource::setDescription(QString guildId, QString description) {
  return postOrThrow(client_, QStringLiteral("/guilds/description"),
                     {{"guildId", guildId}, {"description", description}});
}

QCoro::Task<Unit> GuildSettingsRemoteDataSource::setImage(QString guildId, std::optional<QString> iconUrl,
                                                          std::optional<QString> bannerUrl) {
  // A picture not given is left as it is, so its key stays out of the body.
  QJsonObject body{{"guildId", guildId}};
  if (iconUrl) body.insert(QStringLiteral("iconUrl"), *iconUrl);
  if (bannerUrl) body.insert(QStringLiteral("bannerUrl"), *bannerUrl);
  return postOrThrow(client_, QStringLiteral("/guilds/images"), body);
}

QCoro::Task<Unit> GuildSettingsRemoteDataSource::setVanity(QString guildId, QString code) {
  return postOrThrow(client_, QStringLiteral("/guilds/vanity"), {{"guildId", guildId}, {"code", code}});
}

QCoro::Task<Unit> GuildSettingsRemoteDataSource::setPublic(QString guildId, bool isPublic) {
  return postOrThrow(client_, QStringLiteral("/guilds/public"), {{"guild", guildId}, {"public", isPublic}});
}

QCoro::Task<Unit> GuildSettingsRemoteDataSource::setRules(QString guildId, QString rules, bool screeningEnabled) {
  return postOrThrow(client_, QStringLiteral("/guilds/rules"),
                     {{"guild", guildId}, {"rules", rules}, {"screeningEnabled", screeningEnabled}});
}

QCoro::Task<Unit> GuildSettingsRemoteDataSource::setSafety(QString guildId, qint64 verificationLevel,
                                                           qint64 minAccountAgeHours) {
  return postOrThrow(
      client_, QStringLiteral("/guilds/safety"),
      {{"guild", guildId}, {"verificationLevel", verificationLevel}, {"minAccountAgeHours", minAccountAgeHours}});
}

QCoro::Task<Unit> GuildSettingsRemoteDataSource::acceptScreening(QString guildId) {
  return postOrThrow(client_, QStringLiteral("/guilds/screening/accept"), {{"guild", guildId}});
}

QCoro::Task<Unit> GuildSettingsRemoteDataSource::createInvite(QString guildId, qint64 maxUses,
                                                              qint64 expiresInMinutes) {
  return postOrThrow(client_, QStringLiteral("/guilds/invites/create"),
                     {{"guildId", guildId}, {"maxUses", maxUses}, {"expiresInMinutes", expiresInMinutes}});
}

QCoro::Task<Unit> GuildSettingsRemoteDataSource::revokeInvite(QString code) {
  return postOrThrow(client_, QStringLiteral("/guilds/invites/revoke"), {{"code", code}});
}

}  // namespace tavrune
