/*
 * Gives the pages one object for all developer and bot operations, hiding use cases and Result
 * from them. Each method looks up its use case, starts it and passes the task to one of three
 * adapters, which decide what a failure looks like. List reads throw the failure, so a page can
 * tell an error from an empty list; writes and interactions return an empty reply or 0 instead. No
 * method keeps results, so repeated calls run the operation again.
 */
#include "features/identity/developers/presentation/controllers/developers_controller.h"

#include "features/identity/developers/developers_providers.h"

namespace tavrune {

namespace {

// Used for the list reads. The exception is raised inside the coroutine and reaches the caller
// when it awaits the returned task, not at the moment the controller method is called.
template <typename T>
QCoro::Task<T> valueOrThrowFailure(QCoro::Task<Result<T>> task) {
  // The task is a by-value parameter, so it lives in this coroutine's frame until it finishes. The
  // Result is not const, which lets the value be moved out below instead of copied.
  Result<T> result = co_await std::move(task);
  if (result.isLeft()) throw result.failure();
  co_return std::move(result.value());
}

// A failure becomes a default-constructed PostJsonResult, so the caller awaits without a try block
// but does not learn the cause. A reply outside 2xx is a value and comes through unchanged.
QCoro::Task<PostJsonResult> replyOrEmpty(QCoro::Task<Result<PostJsonResult>> task) {
  const Result<PostJsonResult> result = co_await std::move(task);
  if (result.isLeft()) co_return PostJsonResult{};
  co_return result.value();
}

// Zero stands for "no reply": a value of 204 or 404 is returned as it is, while a failure gives 0.
// Callers must therefore treat 0 as an error and not as success.
QCoro::Task<int> statusOrZero(QCoro::Task<Result<int>> task) {
  const Result<int> result = co_await std::move(task);
  if (result.isLeft()) co_return 0;
  co_return result.value();
}

}  // namespace

// Stores the container's address without owning it, so the container has to outlive the
// controller's use of it. The QObject parent governs only the controller's own lifetime.
DevelopersController::DevelopersController(ProviderContainer& container, QObject* parent)
    : QObject(parent), container_(&container) {}

QCoro::Task<QList<DeveloperApp>> DevelopersController::getApps() {
  // The use case is looked up on each call and not cached in a member.
  return valueOrThrowFailure(useCase(getAppsUseCaseProvider)->call(NoParams{}));
}

QCoro::Task<QList<DirectoryBot>> DevelopersController::getDirectory(QString query) {
  return valueOrThrowFailure(useCase(getDirectoryUseCaseProvider)->call(query));
}

QCoro::Task<QList<DirectoryBot>> DevelopersController::getOfficialBots() {
  return valueOrThrowFailure(useCase(getOfficialBotsUseCaseProvider)->call(NoParams{}));
}

QCoro::Task<QList<GuildBot>> DevelopersController::getGuildBots(QString guildId) {
  return valueOrThrowFailure(useCase(getGuildBotsUseCaseProvider)->call(guildId));
}

QCoro::Task<PostJsonResult> DevelopersController::createApp(QString name, QString description) {
  // The braces build a CreateAppParams by position, name before description.
  return replyOrEmpty(useCase(createAppUseCaseProvider)->call({name, description}));
}

QCoro::Task<PostJsonResult> DevelopersController::regenToken(QString appId) {
  return replyOrEmpty(useCase(regenTokenUseCaseProvider)->call(appId));
}

QCoro::Task<PostJsonResult> DevelopersController::regenSecret(QString appId) {
  return replyOrEmpty(useCase(regenSecretUseCaseProvider)->call(appId));
}

QCoro::Task<PostJsonResult> DevelopersController::addBot(QString bot, QString guildId, qint64 permissions) {
  // The controller takes the bot first, but AddBotParams starts with the guild, so the two are
  // swapped here. Both are strings: undoing the swap would compile and ask for a bot named after
  // the guild.
  return replyOrEmpty(useCase(addBotUseCaseProvider)->call({guildId, bot, permissions}));
}

QCoro::Task<int> DevelopersController::updateApp(QString id, QString description, bool isPublic, QString redirectUris,
                                                 QString icon, QString interactionsEndpointUrl, QString supportUrl,
                                                 qint64 suggestedPermissions) {
  // The order must match UpdateAppParams member by member; the strings after isPublic could trade
  // places without a compile error.
  return statusOrZero(useCase(updateAppUseCaseProvider)
                          ->call({id, description, isPublic, redirectUris, icon, interactionsEndpointUrl, supportUrl,
                                  suggestedPermissions}));
}

QCoro::Task<int> DevelopersController::deleteApp(QString appId) {
  return statusOrZero(useCase(deleteAppUseCaseProvider)->call(appId));
}

QCoro::Task<int> DevelopersController::setBotPermissions(QString bot, QString guildId, qint64 permissions) {
  // The same swap from bot-first to guild-first as in addBot.
  return statusOrZero(useCase(setBotPermissionsUseCaseProvider)->call({guildId, bot, permissions}));
}

QCoro::Task<int> DevelopersController::removeBot(QString bot, QString guildId) {
  return statusOrZero(useCase(removeBotUseCaseProvider)->call({guildId, bot}));
}

QCoro::Task<QList<SlashCommand>> DevelopersController::getCommands(QString channelId) {
  // Follows the list reads and throws on failure, unlike the interaction calls after it.
  return valueOrThrowFailure(useCase(getCommandsUseCaseProvider)->call(channelId));
}

QCoro::Task<PostJsonResult> DevelopersController::invokeCommand(QString channelId, QString command,
                                                                QJsonObject options, std::optional<QString> targetUser,
                                                                std::optional<qint64> targetMessageId) {
  return replyOrEmpty(
      useCase(invokeCommandUseCaseProvider)->call({channelId, command, options, targetUser, targetMessageId}));
}

QCoro::Task<PostJsonResult> DevelopersController::getInteractionResult(QString interactionId) {
  return replyOrEmpty(useCase(getInteractionResultUseCaseProvider)->call(interactionId));
}

QCoro::Task<PostJsonResult> DevelopersController::invokeComponent(QString customId, qint64 messageId,
                                                                  std::optional<QStringList> values) {
  // The message id moves to the front to match InvokeComponentParams.
  return replyOrEmpty(useCase(invokeComponentUseCaseProvider)->call({messageId, customId, values}));
}

QCoro::Task<PostJsonResult> DevelopersController::submitModal(QString customId, QJsonObject fields,
                                                              QString interactionId) {
  // The interaction id moves from last to first; it and customId are both strings, so only this
  // order keeps them apart.
  return replyOrEmpty(useCase(submitModalUseCaseProvider)->call({interactionId, customId, fields}));
}

QCoro::Task<PostJsonResult> DevelopersController::autocomplete(QString channelId, QString command, QString option,
                                                               QString value) {
  // A failed lookup gives an empty reply and no exception.
  return replyOrEmpty(useCase(autocompleteOptionUseCaseProvider)->call({channelId, command, option, value}));
}

}  // namespace tavrune
