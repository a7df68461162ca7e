/*
 * Defines the boundary between the developer feature's use cases and whatever carries out its
 * requests. A caller awaits a task and first asks the Result whether it holds a failure, then
 * reads the value; for writes that value still has to be inspected, since a refused request
 * arrives there too. Reads yield lists of parsed records, while writes yield either a
 * PostJsonResult or a plain int.
 */
#pragma once

#include "core/error/result.h"
#include "core/network/read_list.h"
#include "features/identity/developers/domain/entities/developer_reads.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrune {

// The developer platform's and bot interactions' operations as
// failure-or-value results; a reply outside 2xx is a value, not a failure.
class DevelopersRepository {
 public:
  // Virtual so that an implementation can be destroyed through a pointer to this interface.
  virtual ~DevelopersRepository() = default;

  // Parameters throughout this interface are passed by value: an implementation written as a
  // coroutine then keeps its own copies across suspension, where a reference could outlive the
  // caller's string.
  virtual QCoro::Task<Result<QList<DeveloperApp>>> getApps() = 0;
  virtual QCoro::Task<Result<PostJsonResult>> createApp(QString name, QString description) = 0;
  virtual QCoro::Task<Result<PostJsonResult>> regenToken(QString appId) = 0;
  virtual QCoro::Task<Result<PostJsonResult>> regenSecret(QString appId) = 0;
  // Takes the whole set of editable settings in one call, with no optional among them, so a caller
  // that changes one setting must pass the others along as well.
  virtual QCoro::Task<Result<int>> updateApp(QString id, QString description, bool isPublic, QString redirectUris,
                                             QString icon, QString interactionsEndpointUrl, QString supportUrl,
                                             qint64 suggestedPermissions) = 0;
  virtual QCoro::Task<Result<int>> deleteApp(QString appId) = 0;
  // The permissions are combined bits from kBotPermissionBits: 1, 4 and 256 together are passed as
  // 261. Guild comes before bot here, the reverse of the controller's order.
  virtual QCoro::Task<Result<PostJsonResult>> addBot(QString guildId, QString bot, qint64 permissions) = 0;
  virtual QCoro::Task<Result<int>> setBotPermissions(QString guildId, QString bot, qint64 permissions) = 0;
  virtual QCoro::Task<Result<int>> removeBot(QString guildId, QString bot) = 0;
  virtual QCoro::Task<Result<QList<DirectoryBot>>> getDirectory(QString query) = 0;
  virtual QCoro::Task<Result<QList<DirectoryBot>>> getOfficialBots() = 0;
  virtual QCoro::Task<Result<QList<GuildBot>>> getGuildBots(QString guildId) = 0;

  virtual QCoro::Task<Result<QList<SlashCommand>>> getCommands(QString channelId) = 0;
  // Both targets are optional and independent in the signature: nullopt means no such target was
  // given, which differs from an empty user name or a message id of 0.
  virtual QCoro::Task<Result<PostJsonResult>> invokeCommand(QString channelId, QString command, QJsonObject options,
                                                            std::optional<QString> targetUser,
                                                            std::optional<qint64> targetMessageId) = 0;
  virtual QCoro::Task<Result<PostJsonResult>> getInteractionResult(QString interactionId) = 0;
  // A missing values list and an empty one are different arguments: nullopt says there are no
  // values to speak of, an empty list says none were chosen.
  virtual QCoro::Task<Result<PostJsonResult>> invokeComponent(QString customId, qint64 messageId,
                                                              std::optional<QStringList> values) = 0;
  virtual QCoro::Task<Result<PostJsonResult>> submitModal(QString customId, QJsonObject fields,
                                                          QString interactionId) = 0;
  virtual QCoro::Task<Result<PostJsonResult>> autocomplete(QString channelId, QString command, QString option,
                                                           QString value) = 0;
};

}  // namespace tavrune
