/*
 * Wraps each repository operation in a small object with one call method, so the operations can be
 * provided and invoked in a uniform way. Arguments that do not fit in a single value are grouped
 * in a params struct, which call unpacks into the repository's argument list. The use cases add no
 * checks and no state beyond the shared repository; failures and values pass through as the
 * repository returned them.
 */
#pragma once

#include "core/usecases/usecase.h"
#include "features/identity/developers/domain/repositories/developers_repository.h"

#include <memory>

namespace tavrune {

// The params structs are aggregates and the controller fills them by position in braces.
// Reordering members of the same type would still compile and silently swap values, so change the
// struct and its callers together.
struct CreateAppParams {
  QString name;
  QString description;
};
// Members follow the order of DevelopersRepository::updateApp. An omitted isPublic or
// suggestedPermissions falls back to false or 0, and is sent on as that value, not as "unchanged".
struct UpdateAppParams {
  QString id;
  QString description;
  bool isPublic = false;
  QString redirectUris;
  QString icon;
  QString interactionsEndpointUrl;
  QString supportUrl;
  qint64 suggestedPermissions = 0;
};
// The guild comes first, then the bot; both are QString, so the compiler cannot catch a swap.
struct AddBotParams {
  QString guildId;
  QString bot;
  qint64 permissions = 0;
};
struct SetBotPermissionsParams {
  QString guildId;
  QString bot;
  qint64 permissions = 0;
};
struct RemoveBotParams {
  QString guildId;
  QString bot;
};
// The two targets start as nullopt, so a caller that aims at neither a user nor a message can
// leave them out.
struct InvokeCommandParams {
  QString channelId;
  QString command;
  QJsonObject options;
  std::optional<QString> targetUser;
  std::optional<qint64> targetMessageId;
};
// Here messageId precedes customId, while the repository takes customId first; call puts them in
// the repository's order by name.
struct InvokeComponentParams {
  qint64 messageId = 0;
  QString customId;
  std::optional<QStringList> values;
};
// The interaction id leads here but comes last in DevelopersRepository::submitModal.
struct SubmitModalParams {
  QString interactionId;
  QString customId;
  QJsonObject fields;
};
struct AutocompleteOptionParams {
  QString channelId;
  QString command;
  QString option;
  QString value;
};

// Common base that stores the repository once for all the use cases below. T is the value on
// success and Params the single argument of call; the derived classes inherit the constructor with
// their using declaration and only supply call.
template <typename T, typename Params>
class DevelopersUseCase : public UseCase<T, Params> {
 public:
  // Takes the pointer by value and moves it into the member, which spares one reference count
  // update. Explicit, so a repository pointer never turns into a use case by accident.
  explicit DevelopersUseCase(std::shared_ptr<DevelopersRepository> repository) : repository_(std::move(repository)) {}

 protected:
  // Protected, since each derived call reaches the repository directly. It is set once at
  // construction and has to be non-null, as call dereferences it without a check.
  std::shared_ptr<DevelopersRepository> repository_;
};

class GetApps final : public DevelopersUseCase<QList<DeveloperApp>, NoParams> {
 public:
  using DevelopersUseCase::DevelopersUseCase;
  // Call is an ordinary function that returns the repository's task, not a coroutine of its own;
  // the use case object is not touched again once it has returned. The same holds for the classes
  // below.
  QCoro::Task<Result<QList<DeveloperApp>>> call(NoParams ) override { return repository_->getApps(); }
};

class CreateApp final : public DevelopersUseCase<PostJsonResult, CreateAppParams> {
 public:
  using DevelopersUseCase::DevelopersUseCase;
  // The repository takes its strings by value, so it has its own copies and p may go away while
  // the task is still running.
  QCoro::Task<Result<PostJsonResult>> call(CreateAppParams p) override { return repository_->createApp(p.name, p.description); }
};

class RegenToken final : public DevelopersUseCase<PostJsonResult, QString> {
 public:
  using DevelopersUseCase::DevelopersUseCase;
  QCoro::Task<Result<PostJsonResult>> call(QString appId) override { return repository_->regenToken(appId); }
};

class RegenSecret final : public DevelopersUseCase<PostJsonResult, QString> {
 public:
  using DevelopersUseCase::DevelopersUseCase;
  QCoro::Task<Result<PostJsonResult>> call(QString appId) override { return repository_->regenSecret(appId); }
};

class UpdateApp final : public DevelopersUseCase<int, UpdateAppParams> {
 public:
  using DevelopersUseCase::DevelopersUseCase;
  // The arguments are listed by hand, and the four strings after isPublic are interchangeable to
  // the compiler; check this line when a setting is added.
  QCoro::Task<Result<int>> call(UpdateAppParams p) override { return repository_->updateApp(p.id, p.description, p.isPublic, p.redirectUris, p.icon, p.interactionsEndpointUrl, p.supportUrl, p.suggestedPermissions); }
};

class DeleteApp final : public DevelopersUseCase<int, QString> {
 public:
  using DevelopersUseCase::DevelopersUseCase;
  QCoro::Task<Result<int>> call(QString appId) override { return repository_->deleteApp(appId); }
};

class AddBot final : public DevelopersUseCase<PostJsonResult, AddBotParams> {
 public:
  using DevelopersUseCase::DevelopersUseCase;
  QCoro::Task<Result<PostJsonResult>> call(AddBotParams p) override { return repository_->addBot(p.guildId, p.bot, p.permissions); }
};

class SetBotPermissions final : public DevelopersUseCase<int, SetBotPermissionsParams> {
 public:
  using DevelopersUseCase::DevelopersUseCase;
  // Same arguments as AddBot but a different result: an int, where AddBot gives a PostJsonResult.
  QCoro::Task<Result<int>> call(SetBotPermissionsParams p) override { return repository_->setBotPermissions(p.guildId, p.bot, p.permissions); }
};

class RemoveBot final : public DevelopersUseCase<int, RemoveBotParams> {
 public:
  using DevelopersUseCase::DevelopersUseCase;
  QCoro::Task<Result<int>> call(RemoveBotParams p) override { return repository_->removeBot(p.guildId, p.bot); }
};

class GetDirectory final : public DevelopersUseCase<QList<DirectoryBot>, QString> {
 public:
  using DevelopersUseCase::DevelopersUseCase;
  // The query is handed on exactly as given, an empty one included; no trimming or minimum length
  // is applied at this level.
  QCoro::Task<Result<QList<DirectoryBot>>> call(QString query) override { return repository_->getDirectory(query); }
};

class GetOfficialBots final : public DevelopersUseCase<QList<DirectoryBot>, NoParams> {
 public:
  using DevelopersUseCase::DevelopersUseCase;
  QCoro::Task<Result<QList<DirectoryBot>>> call(NoParams ) override { return repository_->getOfficialBots(); }
};

class GetGuildBots final : public DevelopersUseCase<QList<GuildBot>, QString> {
 public:
  using DevelopersUseCase::DevelopersUseCase;
  QCoro::Task<Result<QList<GuildBot>>> call(QString guildId) override { return repository_->getGuildBots(guildId); }
};

class GetCommands final : public DevelopersUseCase<QList<SlashCommand>, QString> {
 public:
  using DevelopersUseCase::DevelopersUseCase;
  QCoro::Task<Result<QList<SlashCommand>>> call(QString channelId) override { return repository_->getCommands(channelId); }
};

class InvokeCommand final : public DevelopersUseCase<PostJsonResult, InvokeCommandParams> {
 public:
  using DevelopersUseCase::DevelopersUseCase;
  // Empty targets are forwarded as nullopt, so whether one was given is still known to the
  // repository.
  QCoro::Task<Result<PostJsonResult>> call(InvokeCommandParams p) override { return repository_->invokeCommand(p.channelId, p.command, p.options, p.targetUser, p.targetMessageId); }
};

class GetInteractionResult final : public DevelopersUseCase<PostJsonResult, QString> {
 public:
  using DevelopersUseCase::DevelopersUseCase;
  QCoro::Task<Result<PostJsonResult>> call(QString interactionId) override { return repository_->getInteractionResult(interactionId); }
};

class InvokeComponent final : public DevelopersUseCase<PostJsonResult, InvokeComponentParams> {
 public:
  using DevelopersUseCase::DevelopersUseCase;
  // Reorders the first two members for the repository; their types differ, so a mix-up here would
  // not compile.
  QCoro::Task<Result<PostJsonResult>> call(InvokeComponentParams p) override { return repository_->invokeComponent(p.customId, p.messageId, p.values); }
};

class SubmitModal final : public DevelopersUseCase<PostJsonResult, SubmitModalParams> {
 public:
  using DevelopersUseCase::DevelopersUseCase;
  // Both ids are strings around the fields object: customId goes first and interactionId last.
  QCoro::Task<Result<PostJsonResult>> call(SubmitModalParams p) override { return repository_->submitModal(p.customId, p.fields, p.interactionId); }
};

class AutocompleteOption final : public DevelopersUseCase<PostJsonResult, AutocompleteOptionParams> {
 public:
  using DevelopersUseCase::DevelopersUseCase;
  QCoro::Task<Result<PostJsonResult>> call(AutocompleteOptionParams p) override { return repository_->autocomplete(p.channelId, p.command, p.option, p.value); }
};

}  // namespace tavrune
