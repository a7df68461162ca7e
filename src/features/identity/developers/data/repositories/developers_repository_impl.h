/*
 * Declares the concrete repository that answers the DevelopersRepository operations through one
 * shared DevelopersRemoteDataSource. The provider that builds it hands it out as
 * DevelopersRepository, so the use cases depend on the abstract signatures alone. An operation
 * returns a coroutine task whose Result carries either a failure or the value.
 */
#pragma once

#include "features/identity/developers/domain/repositories/developers_repository.h"

#include <memory>

namespace tavrune {

// A forward declaration is enough here, since a shared_ptr member may name an incomplete type;
// code that calls into the data source needs the full definition.
class DevelopersRemoteDataSource;

class DevelopersRepositoryImpl final : public DevelopersRepository {
 public:
  explicit DevelopersRepositoryImpl(std::shared_ptr<DevelopersRemoteDataSource> remote);
  QCoro::Task<Result<QList<DeveloperApp>>> getApps() override;
  QCoro::Task<Result<PostJsonResult>> createApp(QString name, QString description) override;
  QCoro::Task<Result<PostJsonResult>> regenToken(QString appId) override;
  QCoro::Task<Result<PostJsonResult>> regenSecret(QString appId) override;
  // From redirectUris to supportUrl four QStrings stand side by side, so a swapped pair still
  // compiles. Keep the order equal to the interface and to UpdateApp::call.
  QCoro::Task<Result<int>> updateApp(QString id, QString description, bool isPublic, QString redirectUris, QString icon, QString interactionsEndpointUrl, QString supportUrl, qint64 suggestedPermissions) override;
  QCoro::Task<Result<int>> deleteApp(QString appId) override;
  QCoro::Task<Result<PostJsonResult>> addBot(QString guildId, QString bot, qint64 permissions) override;
  QCoro::Task<Result<int>> setBotPermissions(QString guildId, QString bot, qint64 permissions) override;
  QCoro::Task<Result<int>> removeBot(QString guildId, QString bot) override;
  QCoro::Task<Result<QList<DirectoryBot>>> getDirectory(QString query) override;
  QCoro::Task<Result<QList<DirectoryBot>>> getOfficialBots() override;
  QCoro::Task<Result<QList<GuildBot>>> getGuildBots(QString guildId) override;
  QCoro::Task<Result<QList<SlashCommand>>> getCommands(QString channelId) override;
  QCoro::Task<Result<PostJsonResult>> invokeCommand(QString channelId, QString command, QJsonObject options, std::optional<QString> targetUser, std::optional<qint64> targetMessageId) override;
  QCoro::Task<Result<PostJsonResult>> getInteractionResult(QString interactionId) override;
  QCoro::Task<Result<PostJsonResult>> invokeComponent(QString customId, qint64 messageId, std::optional<QStringList> values) override;
  QCoro::Task<Result<PostJsonResult>> submitModal(QString customId, QJsonObject fields, QString interactionId) override;
  QCoro::Task<Result<PostJsonResult>> autocomplete(QString channelId, QString command, QString option, QString value) override;

 private:
  // Shared ownership keeps the data source alive for at least as long as this repository.
  std::shared_ptr<DevelopersRemoteDataSource> remote_;
};

}  // namespace tavrune
