#pragma once

#include "core/network/read_list.h"
#include "features/identity/developers/domain/entities/developer_reads.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tavrune {

class HttpClient;

// One REST call per operation of the developer platform and of bot
// interactions, each the whole request. Lists throw ServerException or
// NetworkException; posts answer (body, status) with 408 for a time-out and
// pass other transport errors on.
class DevelopersRemoteDataSource {
 public:
  explicit DevelopersRemoteDataSource(std::shared_ptr<HttpClient> client);

  QCoro::Task<QList<DeveloperApp>> getApps();
  QCoro::Task<PostJsonResult> createApp(QString name, QString description);
  QCoro::Task<PostJsonResult> regenToken(QString appId);
  QCoro::Task<PostJsonResult> regenSecret(QString appId);
  QCoro::Task<int> updateApp(QString id, QString description, bool isPublic, QString redirectUris, QString icon,
                             QString interactionsEndpointUrl, QString supportUrl, qint64 suggestedPermissions);
  QCoro::Task<int> deleteApp(QString appId);
  QCoro::Task<PostJsonResult> addBot(QString guildId, QString bot, qint64 permissions);
  QCoro::Task<int> setBotPermissions(QString guildId, QString bot, qint64 permissions);
  QCoro::Task<int> removeBot(QString guildId, QString bot);
  QCoro::Task<QList<DirectoryBot>> getDirectory(QString query, bool verifiedOnly = false);
  QCoro::Task<QList<GuildBot>> getGuildBots(QString guildId);

  // The commands of a channel's bots, in the service's order; an item of the
  // wrong form fails the whole read.
  QCoro::Task<QList<SlashCommand>> getCommands(QString channelId);
  QCoro::Task<PostJsonResult> invokeCommand(QString channelId, QString command, QJsonObject options,
                                            std::optional<QString> targetUser, std::optional<qint64> targetMessageId);
  // Never throws: a transport failure answers ({}, 0).
  QCoro::Task<PostJsonResult> getInteractionResult(QString interactionId);
  QCoro::Task<PostJsonResult> invokeComponent(QString customId, qint64 messageId, std::optional<QStringList> values);
  QCoro::Task<PostJsonResult> submitModal(QString customId, QJsonObject fields, QString interactionId);
  QCoro::Task<PostJsonResult> autocomplete(QString channelId, QString command, QString option, QString value);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tavrune
