#pragma once

#include "core/di/provider_container.h"
#include "core/network/read_list.h"
#include "features/identity/developers/domain/entities/developer_reads.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrune {

// The one entry point of the developer platform and of bot interactions.
// Holds no state. Lists throw the Failure; record writes answer the reply
// ({}, 0 on failure) and status writes the status (0 on failure), so a reply
// outside 2xx reaches the caller as the service sent it.
class DevelopersController : public QObject {
  Q_OBJECT
 public:
  explicit DevelopersController(ProviderContainer& container, QObject* parent = nullptr);

  QCoro::Task<QList<DeveloperApp>> getApps();
  QCoro::Task<QList<DirectoryBot>> getDirectory(QString query);
  QCoro::Task<QList<DirectoryBot>> getOfficialBots();
  QCoro::Task<QList<GuildBot>> getGuildBots(QString guildId);

  QCoro::Task<PostJsonResult> createApp(QString name, QString description);
  QCoro::Task<PostJsonResult> regenToken(QString appId);
  QCoro::Task<PostJsonResult> regenSecret(QString appId);
  QCoro::Task<PostJsonResult> addBot(QString bot, QString guildId, qint64 permissions);

  QCoro::Task<int> updateApp(QString id, QString description, bool isPublic, QString redirectUris, QString icon,
                             QString interactionsEndpointUrl, QString supportUrl, qint64 suggestedPermissions);
  QCoro::Task<int> deleteApp(QString appId);
  QCoro::Task<int> setBotPermissions(QString bot, QString guildId, qint64 permissions);
  QCoro::Task<int> removeBot(QString bot, QString guildId);

  // The channel's commands; throws the Failure.
  QCoro::Task<QList<SlashCommand>> getCommands(QString channelId);
  QCoro::Task<PostJsonResult> invokeCommand(QString channelId, QString command, QJsonObject options,
                                            std::optional<QString> targetUser = std::nullopt,
                                            std::optional<qint64> targetMessageId = std::nullopt);
  QCoro::Task<PostJsonResult> getInteractionResult(QString interactionId);
  QCoro::Task<PostJsonResult> invokeComponent(QString customId, qint64 messageId, std::optional<QStringList> values);
  QCoro::Task<PostJsonResult> submitModal(QString customId, QJsonObject fields, QString interactionId);
  QCoro::Task<PostJsonResult> autocomplete(QString channelId, QString command, QString option, QString value);

 private:
  template <typename U>
  std::shared_ptr<U> useCase(const Provider<U>& provider) const {
    return container_->read(provider);
  }

  QPointer<ProviderContainer> container_;
};

}  // namespace tavrune
