#include "features/identity/developers/data/repositories/developers_repository_impl.h"

#include "features/identity/developers/data/datasources/developers_remote_data_source.h"

namespace tavrune {

// `_run` is runGuarded: every call captures the source by value, so the
// repository may be released while a request is out.

DevelopersRepositoryImpl::DevelopersRepositoryImpl(std::shared_ptr<DevelopersRemoteDataSource> remote)
    : remote_(std::move(remote)) {}

QCoro::Task<Result<QList<DeveloperApp>>> DevelopersRepositoryImpl::getApps() {
  return runGuarded<QList<DeveloperApp>>([remote = remote_] { return remote->getApps(); });
}

QCoro::Task<Result<PostJsonResult>> DevelopersRepositoryImpl::createApp(QString name, QString description) {
  return runGuarded<PostJsonResult>([remote = remote_, name, description] { return remote->createApp(name, description); });
}

QCoro::Task<Result<PostJsonResult>> DevelopersRepositoryImpl::regenToken(QString appId) {
  return runGuarded<PostJsonResult>([remote = remote_, appId] { return remote->regenToken(appId); });
}

QCoro::Task<Result<PostJsonResult>> DevelopersRepositoryImpl::regenSecret(QString appId) {
  return runGuarded<PostJsonResult>([remote = remote_, appId] { return remote->regenSecret(appId); });
}

QCoro::Task<Result<int>> DevelopersRepositoryImpl::updateApp(QString id, QString description, bool isPublic, QString redirectUris, QString icon, QString interactionsEndpointUrl, QString supportUrl, qint64 suggestedPermissions) {
  return runGuarded<int>([remote = remote_, id, description, isPublic, redirectUris, icon, interactionsEndpointUrl, supportUrl, suggestedPermissions] { return remote->updateApp(id, description, isPublic, redirectUris, icon, interactionsEndpointUrl, supportUrl, suggestedPermissions); });
}

QCoro::Task<Result<int>> DevelopersRepositoryImpl::deleteApp(QString appId) {
  return runGuarded<int>([remote = remote_, appId] { return remote->deleteApp(appId); });
}

QCoro::Task<Result<PostJsonResult>> DevelopersRepositoryImpl::addBot(QString guildId, QString bot, qint64 permissions) {
  return runGuarded<PostJsonResult>([remote = remote_, guildId, bot, permissions] { return remote->addBot(guildId, bot, permissions); });
}

QCoro::Task<Result<int>> DevelopersRepositoryImpl::setBotPermissions(QString guildId, QString bot, qint64 permissions) {
  return runGuarded<int>([remote = remote_, guildId, bot, permissions] { return remote->setBotPermissions(guildId, bot, permissions); });
}

QCoro::Task<Result<int>> DevelopersRepositoryImpl::removeBot(QString guildId, QString bot) {
  return runGuarded<int>([remote = remote_, guildId, bot] { return remote->removeBot(guildId, bot); });
}

QCoro::Task<Result<QList<DirectoryBot>>> DevelopersRepositoryImpl::getDirectory(QString query) {
  return runGuarded<QList<DirectoryBot>>([remote = remote_, query] { return remote->getDirectory(query); });
}

QCoro::Task<Result<QList<DirectoryBot>>> DevelopersRepositoryImpl::getOfficialBots() {
  return runGuarded<QList<DirectoryBot>>([remote = remote_] { return remote->getDirectory(QString(), true); });
}

QCoro::Task<Result<QList<GuildBot>>> DevelopersRepositoryImpl::getGuildBots(QString guildId) {
  return runGuarded<QList<GuildBot>>([remote = remote_, guildId] { return remote->getGuildBots(guildId); });
}

QCoro::Task<Result<QList<SlashCommand>>> DevelopersRepositoryImpl::getCommands(QString channelId) {
  return runGuarded<QList<SlashCommand>>([remote = remote_, channelId] { return remote->getCommands(channelId); });
}

QCoro::Task<Result<PostJsonResult>> DevelopersRepositoryImpl::invokeCommand(QString channelId, QString command, QJsonObject options, std::optional<QString> targetUser, std::optional<qint64> targetMessageId) {
  return runGuarded<PostJsonResult>([remote = remote_, channelId, command, options, targetUser, targetMessageId] { return remote->invokeCommand(channelId, command, options, targetUser, targetMessageId); });
}

QCoro::Task<Result<PostJsonResult>> DevelopersRepositoryImpl::getInteractionResult(QString interactionId) {
  return runGuarded<PostJsonResult>([remote = remote_, interactionId] { return remote->getInteractionResult(interactionId); });
}

QCoro::Task<Result<PostJsonResult>> DevelopersRepositoryImpl::invokeComponent(QString customId, qint64 messageId, std::optional<QStringList> values) {
  return runGuarded<PostJsonResult>([remote = remote_, customId, messageId, values] { return remote->invokeComponent(customId, messageId, values); });
}

QCoro::Task<Result<PostJsonResult>> DevelopersRepositoryImpl::submitModal(QString customId, QJsonObject fields, QString interactionId) {
  return runGuarded<PostJsonResult>([remote = remote_, customId, fields, interactionId] { return remote->submitModal(customId, fields, interactionId); });
}

QCoro::Task<Result<PostJsonResult>> DevelopersRepositoryImpl::autocomplete(QString channelId, QString command, QString option, QString value) {
  return runGuarded<PostJsonResult>([remote = remote_, channelId, command, option, value] { return remote->autocomplete(channelId, command, option, value); });
}

}  // namespace tavrune
